// Rewrites a UDF file entry so that its data is the given runs of sectors:
// allocation descriptors, information length and recorded blocks, then the
// tag's CRC and checksum. A run longer than one descriptor can state (the top
// two bits of its length are the extent type) is split, so sizes of 1 GiB and
// more keep their type bits.
#pragma once

#include "UdfVolume.h"

#include <string>
#include <vector>

namespace kelvo::disc::udf {

struct DataRun {
    std::uint64_t sector = 0;  // absolute
    std::uint32_t length = 0;  // bytes
};

// entry: the entry's whole sector. partitionStart: the sector its block
// numbers count from. False, with why, when the new descriptors do not fit the
// entry's sector or a run lies before the partition.
[[nodiscard]] bool SetDataRuns(std::string& entry, const EntryLayout& layout, std::uint32_t partitionStart,
                 const std::vector<DataRun>& runs, std::string& why);

} // namespace kelvo::disc::udf
