#include "FirstPart.h"

#include "PluginFailure.h"

#include <strings.h>

namespace kelvo {

void RequireFirstPartOpened(const ExtractContext& context, const std::string& firstPart)
{
    const PluginArguments& arguments = context.Arguments();
    if (strcasecmp(arguments.bigName.c_str(), firstPart.c_str()) == 0)
        return;
    Fail("Code 201q - Error!!! %s is not the first part of its archive: the rebuild puts every entry into the "
         "first part, so open %s%s as the big file",
         context.Paths().bigFile.c_str(), arguments.bigFolder.c_str(), firstPart.c_str());
}

void RequireFirstPartOpened(const ExtractContext& context, std::uint32_t firstPartId)
{
    std::string firstPart;
    if (!PartFileName(context.Paths(), firstPartId, firstPart))
        Fail("Code 201q - Error!!! %s names no part of an archive", context.Paths().bigFile.c_str());
    RequireFirstPartOpened(context, firstPart);
}

} // namespace kelvo
