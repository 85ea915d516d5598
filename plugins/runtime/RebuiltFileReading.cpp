#include "RebuiltFileReading.h"

#include "MagicCheck.h"
#include "PluginFailure.h"

namespace kelvo {

void OpenRebuiltForWalk(const RebuildContext& context, InputFile& rebuilt, const HeaderMagic& magic)
{
    if (!rebuilt.Open(context.TargetPath()))
        FailOpening("Code 401 - Error Opening %s", context.TargetPath(), rebuilt.Problem());
    if (magic.Declared())
        RequireMagic(rebuilt, magic);
}

} // namespace kelvo
