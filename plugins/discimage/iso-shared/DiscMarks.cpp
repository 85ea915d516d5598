#include "DiscMarks.h"

namespace kelvo::disc {

bool Holds(InputFile& image, const HeaderMagic& mark, std::uint64_t base)
{
    if (mark.offset > UINT64_MAX - base)
        return false;
    return image.Matches(base + mark.offset, mark.bytes);
}

std::optional<std::size_t> FirstHeld(InputFile& image, std::span<const HeaderMagic> marks, std::uint64_t base)
{
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (Holds(image, marks[i], base))
            return i;
    return std::nullopt;
}

} // namespace kelvo::disc
