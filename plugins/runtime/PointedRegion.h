// What a format's header points at besides its listed entries: the table
// itself, a name area, side data. Rebuild File keeps only the head (the bytes
// before the first entry) and then the entries, so a region anywhere else
// would be lost. A format declares such regions next to its record layout;
// REBUILDLBA carries each one that lies outside the head to the end of the
// rebuilt file and patches the word that points at it, or refuses before
// anything is written. A format whose regions always lie in the head
// declares nothing.
//
//   constexpr kelvo::PointedRegion kRegions[] = {
//       {.what = "the name area", .start = kelvo::HeaderWord{.offset = 16}, .end = NameAreaEnd},
//   };
#pragma once

#include "InputFile.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvo {

class RebuildContext;
struct PluginDescriptor;
struct RelinkLine;

// A number the header holds at a fixed place.
struct HeaderWord {
    std::uint32_t offset = 0;
    int width = 4;  // bytes: 1 to 4
    std::endian order = std::endian::little;
};

struct RegionSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

struct PointedRegion {
    const char* what = "";                 // names the region in messages
    // The word that holds the region's offset, rewritten when it moves.
    std::optional<HeaderWord> start;
    // The word that holds its size, where the header has one.
    std::optional<HeaderWord> size;
    // Otherwise how far it reaches, read from the original (names up to
    // their NUL); the region starts at the start word's value.
    std::uint64_t (*end)(InputFile& file, std::uint64_t start) = nullptr;
    // A region that many fields point into (each name by its own offset) has
    // no one word to move it by: it is found whole and refused outside the head.
    RegionSpan (*locate)(InputFile& file) = nullptr;
};

// Where a name area ends whose names the table's records point at, each by
// a u32 LE offset from base at nameField of its record: past the NUL of the
// name that ends last (at most the file's end).
std::uint64_t EndOfRecordNames(InputFile& file, std::uint64_t base, std::uint64_t table, std::uint32_t count,
                               std::uint32_t recordSize, std::uint32_t nameField = 0);

// Before the lines are patched: carries every declared region that lies
// outside the rebuilt file's head to its end and patches its start word, or
// refuses (Code 408r). Patches then keep to the head and the carried regions
// (Code 408h), whether the format declares regions or not, unless it
// patches behind the head on purpose.
void KeepPointedRegions(const PluginDescriptor& descriptor, RebuildContext& context,
                        const std::vector<RelinkLine>& lines);

} // namespace kelvo
