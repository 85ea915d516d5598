// Numbers the steps and the plug-ins agree on beyond the export names: what
// an Onpadding value means, which words of the binary index the steps read,
// and the sector that sector-counted starts are measured in.
#pragma once

#include <cstdint>

// The sector of disc images and of every sector-counted start or size.
constexpr std::uint64_t kSectorSize = 2048;

// Onpadding values that are codes; every other value is an alignment in bytes
// (0: none).
constexpr int kPaddingSectorStarts = 1;  // starts count sectors; entries align to sectors
constexpr int kPaddingLayerOne = 2;      // as 1; the head comes from where the second layer begins
constexpr int kPaddingFromIndex = 10;    // the alignment is the index word at kIndexAlignmentField

// Byte offsets of the index words the steps read (records are 12 bytes).
constexpr std::uint64_t kIndexHeadField = 0;       // record 0's start: the smallest, the head's length
constexpr std::uint64_t kIndexLayerOneField = 12;  // padding 2: the second layer's first sector
constexpr std::uint64_t kIndexAlignmentField = 16; // padding 10: the alignment in bytes

// List columns hold eight hexadecimal digits.
constexpr std::uint64_t kLargestListValue = 0xFFFFFFFFu;

// The FileID of a disc-image entry that further extents of the same file
// follow (the ISO 9660 multi-extent flag, kind "PS3").
constexpr std::uint32_t kMultiExtentFileId = 0x80;

// Whether a resolved Onpadding value makes starts count sectors.
constexpr bool StartsCountSectors(int padding)
{
    return padding == kPaddingSectorStarts || padding == kPaddingLayerOne;
}

// The alignment in bytes that a resolved Onpadding value asks for (0: none).
constexpr std::uint64_t AlignmentOf(int padding)
{
    if (StartsCountSectors(padding))
        return kSectorSize;
    return padding > 0 ? static_cast<std::uint64_t>(padding) : 0;
}

// A listed start in bytes.
constexpr std::uint64_t StartInBytes(std::uint32_t listedStart, int padding)
{
    return StartsCountSectors(padding) ? listedStart * kSectorSize : listedStart;
}
