#include "LinePatching.h"

#include "MessagePump.h"
#include "RecordAccess.h"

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

} // namespace kelvo
