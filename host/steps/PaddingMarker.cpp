#include "PaddingMarker.h"

#include <algorithm>

std::string PaddingBytes(std::uint64_t count)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    std::copy_n(kPaddingMarker, std::min<std::uint64_t>(count, sizeof kPaddingMarker), bytes.begin());
    return bytes;
}
