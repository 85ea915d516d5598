// The patching shared by every way REBUILDLBA reaches its target (in place,
// a fresh table copy, a side table).
#pragma once

#include "PluginDescriptor.h"
#include "RebuildContext.h"

#include <vector>

namespace kelvo {

// Queues every line's values (the record layout, or the format's own
// rebuildLine), then the format's afterLines, and writes them all.
void PatchAllLines(const PluginDescriptor& descriptor, RebuildContext& context, const std::vector<RelinkLine>& lines);

} // namespace kelvo
