// The common shape of EXTRACTLBA: reset the error file, check the names, open
// the main input, let the format walk its directory, then write the entry
// list and the binary index beside the file they are named after.
#pragma once

#include "EntryList.h"
#include "FileNames.h"
#include "PluginDescriptor.h"

namespace kelvo {

void RunExtractLba(const PluginDescriptor& descriptor, const PluginArguments& arguments);

// Writes the list and the index of collected entries (names as stored).
void WriteEntryList(EntryList& entries, const DerivedFileNames& paths, const PluginDescriptor& descriptor);

} // namespace kelvo
