// What a format's header points at besides its listed entries: the table
// itself, a name area, side data. Rebuild File keeps only the head (the bytes
// before the first entry) and then the entries, so a region anywhere else
// would be lost. A format declares such regions next to its record layout;
// REBUILDLBA carries each one that lies outside the head to the end of the
// rebuilt file and patches the word that points at it, or refuses before
// anything is written (CarriedRegions.h). A format whose regions always lie in the head
// declares nothing.
//
//   constexpr kelvo::PointedRegion kRegions[] = {
//       {.what = "the name area", .start = kelvo::HeaderWord{.offset = 16}, .end = NameAreaEnd},
//   };
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace kelvo {

class InputFile;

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

} // namespace kelvo
