#include "LinePatching.h"

#include "CarriedRegions.h"
#include "MessagePump.h"
#include "PluginFailure.h"
#include "RecordAccess.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

void PatchAllLines(const PluginDescriptor& descriptor, RebuildContext& context,
                   const std::vector<RelinkLine>& lines)
{
    for (const RelinkLine& line : lines) {
        PumpMessages();
        if (descriptor.rebuildLine)
            descriptor.rebuildLine(context, line);
        else
            WriteRecord(context, line, descriptor.record);
    }
    if (descriptor.afterLines)
        descriptor.afterLines(context, lines);
    context.Apply();
}

void PatchRebuiltInPlace(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                         const DerivedFileNames& paths, BinaryFile& target, std::uint64_t size,
                         const std::vector<RelinkLine>& lines)
{
    RebuildContext context(arguments, paths, target, size);
    KeepPointedRegions(descriptor, context, lines);
    PatchAllLines(descriptor, context, lines);
    if (!target.Close())
        Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
}

} // namespace kelvo
