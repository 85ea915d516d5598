// The names of the files one call of a plug-in works on, from its
// descriptor and the four strings the program passes.
#pragma once

#include "FileNames.h"
#include "PluginDescriptor.h"

#include <string>

namespace kelvo {

// File names of one call, by open mode and list suffix.
DerivedFileNames DerivePluginFileNames(const PluginDescriptor& descriptor, const PluginArguments& arguments);

// Ends the call with noBigFile when no big file was chosen, and with
// noTableFile when a two-file format has no table file.
void RequireChosenFiles(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                        const char* noBigFile, const char* noTableFile);

// The list suffix the trailer declares ("-LBA.TXT" when it declares none).
std::string ListSuffixOf(const PluginDescriptor& descriptor);

} // namespace kelvo
