// Padding to a multiple of an alignment: the one place this arithmetic lives,
// so the program, the tools and every plug-in round the same way.
#pragma once

#include <cstdint>

namespace kelvo {

// Bytes to add to length to reach the next multiple of alignment: none for an
// exact multiple (zero included) and for alignment 0 or 1. Never overflows.
constexpr std::uint64_t PaddingTo(std::uint64_t length, std::uint64_t alignment)
{
    if (alignment == 0)
        return 0;
    const std::uint64_t rest = length % alignment;
    return rest == 0 ? 0 : alignment - rest;
}

// length rounded up to a multiple of alignment (length itself for alignment 0).
// Lengths here are file offsets and sizes, far below the last multiple that fits.
constexpr std::uint64_t RoundUpTo(std::uint64_t length, std::uint64_t alignment)
{
    return length + PaddingTo(length, alignment);
}

} // namespace kelvo
