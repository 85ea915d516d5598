// PSP sector-table AFS: no magic, no count. From offset 0 a table of 8-byte
// pairs, little-endian, closed by the first pair whose start sector is 0:
//
//   +0  u32 start sector      entry data at start * 2048
//   +4  u32 length in sectors entry data covers length * 2048 bytes
//
// Two deliverables share the walk; each names its entries its own way.
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"
#include "StepConstants.h"

namespace kelvo::sectorafs {

// The pair counts whole sectors: a start must lie on one, a size in bytes
// rounds up, so a resized entry keeps its last partial sector.
inline constexpr RecordField kSectorPairFields[] = {
    {.value = ListValue::StartLba, .offset = 0, .unit = kSectorSize, .fit = Fit::WholeUnits},
    {.value = ListValue::FileSize, .offset = 4, .unit = kSectorSize},
};
inline constexpr RecordLayout kSectorPair = {.size = 8, .fields = kSectorPairFields};

// Names an entry (and fills any further list columns) from its listed values.
using DescribeEntry = void (*)(InputFile& afs, LbaListEntry& entry, std::uint64_t index);

void ListSectorPairs(ExtractContext& context, DescribeEntry describe);

template <DescribeEntry describe>
void ListEntries(ExtractContext& context)
{
    ListSectorPairs(context, describe);
}

} // namespace kelvo::sectorafs
