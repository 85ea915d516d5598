// Checks a file against a format's declared magic (HeaderMagic.h).
#pragma once

#include "HeaderMagic.h"
#include "InputFile.h"

#include <cstddef>
#include <span>

namespace kelvo {

// Ends the call with "Code 101a - invalid file header" and the file's path
// unless the file holds the magic.
void RequireMagic(InputFile& file, const HeaderMagic& magic);

// The same for a format that accepts any of a few magics; returns the index
// of the first one the file holds.
std::size_t RequireOneOfMagics(InputFile& file, std::span<const HeaderMagic> magics);

} // namespace kelvo
