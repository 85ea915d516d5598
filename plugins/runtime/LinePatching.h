// The patching shared by every way REBUILDLBA reaches its target (in place,
// a fresh table copy, a side table).
#pragma once

#include "BinaryFile.h"
#include "FileNames.h"
#include "PluginDescriptor.h"
#include "RebuildContext.h"

#include <cstdint>
#include <vector>

namespace kelvo {

// Queues every line's values (the record layout, or the format's own
// rebuildLine), then the format's afterLines, and writes them all.
void PatchAllLines(const PluginDescriptor& descriptor, RebuildContext& context, const std::vector<RelinkLine>& lines);

// Patches the rebuilt big file NEW- in place: regions outside the head
// carried, every patch kept to the head Rebuild File kept (Code 408h), then
// the lines; closes the file. Every rebuild of NEW- in place goes through here.
void PatchRebuiltInPlace(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                         const DerivedFileNames& paths, BinaryFile& target, std::uint64_t size,
                         const std::vector<RelinkLine>& lines);

} // namespace kelvo
