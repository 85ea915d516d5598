#include "HeaderMagic.h"

#include "PluginFailure.h"

#include <algorithm>

namespace kelvo {

void RequireMagic(InputFile& file, const HeaderMagic& magic)
{
    RequireOneOfMagics(file, std::span(&magic, 1));
}

void RequireOneOfMagics(InputFile& file, std::span<const HeaderMagic> magics)
{
    const bool matches = std::any_of(magics.begin(), magics.end(), [&](const HeaderMagic& magic) {
        return file.Matches(magic.offset, magic.bytes);
    });
    if (!matches)
        Fail("Code 101a - invalid file header %s", file.Path().c_str());
}

} // namespace kelvo
