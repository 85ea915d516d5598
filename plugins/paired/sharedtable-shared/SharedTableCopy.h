// One table file serves several big files: every big file's REBUILDLBA patches
// the same NEW- copy of the table, so the patches of the big files rebuilt
// earlier stay in it. The copy is taken afresh only when it no longer matches
// its table.
#pragma once

#include "PluginDescriptor.h"

namespace kelvo {

// EXTRACTLBA: makes the shared NEW- copy as an empty file when there is none;
// an existing copy (holding earlier patches) is left as it is.
void KeepSharedTableCopy(const DerivedFileNames& paths);

// REBUILDLBA (a descriptor's rebuildWhole): the NEW- copy must exist ("Code
// 401"); a copy whose length differs from the table's (empty, or left from
// another table) is replaced by a fresh copy of the table before the relink
// list's values are written through the descriptor's record.
void RebuildSharedTableCopy(const PluginDescriptor& descriptor, const PluginArguments& arguments);

} // namespace kelvo
