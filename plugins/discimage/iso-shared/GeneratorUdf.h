// The UDF part of PS2 DVD images as the DVD-ROM generator lays it out, found
// by its byte patterns. Each file entry fills one sector:
//
//   +12  u32 tag location (the entry's own block)
//   +56  u64 information length
//   +128 implementation identifier: kGeneratorMarker ("\0DVD-ROM GENERAT...")
//   +288 kDescriptorMarker, the end of the entry's extended attributes
//   +308 the file's short allocation descriptor: u32 length, u32 block
//
// The entries of the directories come first and point back at their
// identifier sectors; those of the files follow in one run and point forward,
// in the order of their data. Blocks count from the partition's first sector,
// the sector of the file set descriptor, whose character set identifier
// ("\0OSTA Compressed", kOstaMarker) is the image's first 16-byte-aligned one.
#pragma once

#include "InputFile.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvo::disc::generator {

inline constexpr unsigned char kGeneratorMarker[16] = {0x00, 'D', 'V', 'D', '-', 'R', 'O', 'M',
                                                       ' ',  'G', 'E', 'N', 'E', 'R', 'A', 'T'};
inline constexpr unsigned char kDescriptorMarker[16] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00,
                                                        0x00, 0x00, 0x00, 0x00, 0x49, 0x05, 0x00, 0x00};
inline constexpr unsigned char kOstaMarker[16] = {0x00, 'O', 'S', 'T', 'A', ' ', 'C', 'o',
                                                  'm',  'p', 'r', 'e', 's', 's', 'e', 'd'};

// The first four bytes of a file entry sector: tag 261, descriptor version 2.
constexpr std::uint32_t kFileEntryTagWord = 0x00020105;

// Where the first file's allocation descriptor lies (the extent table T), or
// nothing when no generator file entry points at a file before the image ends.
[[nodiscard]] std::optional<std::uint64_t> FindExtentTable(InputFile& image);

struct TableExtent {
    std::uint64_t position = 0;  // of the allocation descriptor in the image
    std::uint32_t length = 0;
    std::uint32_t block = 0;
};

// count descriptors at table + k * 2048, in ascending block order (equal
// blocks keep table order); nothing when one of them does not lie in a file
// entry's sector. The k-th file in start order has the k-th descriptor when
// both name the same files; MatchExtents pairs them by what they hold.
[[nodiscard]] std::optional<std::vector<TableExtent>> ReadExtentTable(InputFile& image, std::uint64_t table,
                                                                     std::size_t count);

// The descriptor of each file (start sector, size in bytes), in the files'
// order: one that names the same sector, of the same length (the first
// extent of a file of 1 GiB or more is shorter). An empty file takes an empty
// extent, of its own sector when there is one. Each descriptor is taken once;
// nullptr where none is left for a file.
struct FileExtent {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};
std::vector<const TableExtent*> MatchExtents(const std::vector<TableExtent>& table, std::uint32_t partitionStart,
                                             const std::vector<FileExtent>& files);

// The sector after the run of file entry sectors found from `from` on, or
// nothing when no file entry sector follows before the image ends. Sectors
// count from base (the byte offset of the volume's sector 0).
[[nodiscard]] std::optional<std::uint64_t> EndOfFileEntryRun(InputFile& image, std::uint64_t from,
                                                             std::uint64_t base = 0);

// The partition's first sector from the file set descriptor, or nothing.
[[nodiscard]] std::optional<std::uint32_t> FindPartitionStart(InputFile& image);

} // namespace kelvo::disc::generator
