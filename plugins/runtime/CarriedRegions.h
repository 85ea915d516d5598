// REBUILDLBA's side of the regions a format's header points at
// (PointedRegion.h): each one outside the head Rebuild File kept is carried
// to the end of the rebuilt file, or the rebuild is refused.
#pragma once

#include "InputFile.h"
#include "PluginDescriptor.h"
#include "RebuildContext.h"

#include <cstdint>
#include <vector>

namespace kelvo {

// Where a name area ends whose names the table's records point at, each by
// a u32 LE offset from base at nameField of its record: past the NUL of the
// name that ends last (at most the file's end). A region's end for such areas.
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
