// The partition maps of a UDF logical volume: how a partition reference and
// a logical block become a sector of the file.
//
// Type 1 map (6 bytes): +0 type 1, +1 length 6, +2 u16 volume sequence
// number, +4 u16 partition number. Blocks count from the partition's start.
//
// Metadata partition map (UDF 2.50, 64 bytes): +0 type 2, +1 length 64, +5
// "*UDF Metadata Partition", +36 u16 volume sequence number, +38 u16 number
// of the physical partition it lies in, +40 u32 metadata file, +44 u32 its
// mirror, +48 u32 its bitmap (blocks of that physical partition; 0xFFFFFFFF
// when there is none). The metadata file's extents hold the metadata blocks
// in order (file entries and directories of the volume); the mirror holds a
// copy, at its own sectors or at the same ones.
#pragma once

#include "UdfVolume.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::disc::udf {

constexpr std::uint32_t kNoMetadataFile = 0xFFFFFFFF;

struct PartitionMap {
    std::uint16_t partitionNumber = 0;  // the physical partition it lies in
    bool metadata = false;
    std::uint32_t metadataFile = kNoMetadataFile;
    std::uint32_t mirrorFile = kNoMetadataFile;
    std::uint32_t bitmapFile = kNoMetadataFile;
    // Metadata maps, once resolved: where the metadata blocks lie, in order,
    // and where the mirror keeps them (empty when it keeps them at the same
    // sectors, or keeps none).
    std::vector<Extent> main, mirror;
};

// The maps of a logical volume descriptor (count at +268, maps from +440).
// False, with why, for a map of another kind (virtual, sparable) or one that
// runs past the descriptor.
[[nodiscard]] bool ReadPartitionMaps(const std::string& descriptor, std::vector<PartitionMap>& maps, std::string& why);

// The sector of a block of a run of extents, or nothing past their end.
[[nodiscard]] std::optional<std::uint64_t> SectorOfBlock(const std::vector<Extent>& extents, std::uint64_t block);

} // namespace kelvo::disc::udf
