#include "MagicCheck.h"

#include "PluginFailure.h"

namespace kelvo {

void RequireMagic(InputFile& file, const HeaderMagic& magic)
{
    RequireOneOfMagics(file, std::span(&magic, 1));
}

std::size_t RequireOneOfMagics(InputFile& file, std::span<const HeaderMagic> magics)
{
    for (std::size_t i = 0; i < magics.size(); ++i)
        if (file.Matches(magics[i].offset, magics[i].bytes))
            return i;
    Fail("Code 101a - invalid file header %s", file.Path().c_str());
}

} // namespace kelvo
