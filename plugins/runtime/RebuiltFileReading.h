// Formats that walk their table again on rebuild read it from the rebuilt
// file's head, which Rebuild File copied from the original.
#pragma once

#include "HeaderMagic.h"
#include "InputFile.h"
#include "RebuildContext.h"

namespace kelvo {

// Opens the file being patched for reading (Code 401 with the reason) and
// checks the format's declared magic there as at listing, so the walk never
// reads another format's bytes as its table.
void OpenRebuiltForWalk(const RebuildContext& context, InputFile& rebuilt, const HeaderMagic& magic);

} // namespace kelvo
