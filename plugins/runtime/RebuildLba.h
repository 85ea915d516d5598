// The common shape of REBUILDLBA: read the relink list (at most one line per
// index record), and write each line's new values into the NEW- file. All
// lines are checked before anything is written; a two-file format patches a
// fresh copy of its table, which replaces NEW- only when it is complete.
#pragma once

#include "PluginDescriptor.h"

namespace kelvo {

void RunRebuildLba(const PluginDescriptor& descriptor, const PluginArguments& arguments);

} // namespace kelvo
