#include "PluginFileNames.h"

#include "PluginFailure.h"

#include <cstring>

namespace kelvo {

std::string ListSuffixOf(const PluginDescriptor& descriptor)
{
    const char* suffix = descriptor.trailer.listSuffix;
    return ListSuffixOrDefault(std::string_view(suffix, strnlen(suffix, kTrailerFieldSize)));
}

DerivedFileNames DerivePluginFileNames(const PluginDescriptor& descriptor, const PluginArguments& arguments)
{
    return DeriveFileNames({.bigFolder = arguments.bigFolder,
                            .bigName = arguments.bigName,
                            .tableFolder = arguments.tableFolder,
                            .tableName = arguments.tableName,
                            .openMode = descriptor.openMode,
                            .listSuffix = ListSuffixOf(descriptor)});
}

void RequireChosenFiles(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                        const char* noBigFile, const char* noTableFile)
{
    if (arguments.bigName.empty())
        Fail("%s", noBigFile);
    if (descriptor.RequiresTableFile() && arguments.tableName.empty())
        Fail("%s", noTableFile);
}

} // namespace kelvo
