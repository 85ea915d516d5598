// Formats whose directory must lie in the head that Rebuild File keeps, the
// bytes before the first entry: the rebuilt file carries nothing else of the
// original, so a directory that reaches past the first entry's start would be
// cut off or overwritten by entry data.
#pragma once

#include "RebuildContext.h"

#include <cstdint>
#include <vector>

namespace kelvo {

// Refuses the rebuild (Code 408d) when directoryEnd lies past the smallest
// new start of the lines, where the rebuilt file's first entry begins.
void RequireDirectoryInHead(const RebuildContext& context, const std::vector<RelinkLine>& lines,
                            std::uint64_t directoryEnd);

} // namespace kelvo
