/*
 * Refuses a rebuild whose directory would run into the first entry's data.
 */
#include "DirectoryInHead.h"

#include "PluginFailure.h"

namespace kelvo {

void RequireDirectoryInHead(const RebuildContext& context, const std::vector<RelinkLine>& lines,
                            std::uint64_t directoryEnd)
{
    const RelinkLine* first = FirstLineWithData(lines);
    // Without a line that has data nothing is refused. A directory ending at 0x800 passes when the
    // first entry starts at 0x800; one ending at 0x801 does not.
    if (first && directoryEnd > first->values.startLba)
        Fail("Code 408d - Error!!! the directory of %s reaches to %08llX, past the first entry at %08X (line %ld of "
             "%s): the rebuilt file keeps only the bytes before its first entry, so the directory would be lost",
             context.TargetPath().c_str(), static_cast<unsigned long long>(directoryEnd), first->values.startLba,
             first->number, context.Paths().relinkList.c_str());
}

} // namespace kelvo
