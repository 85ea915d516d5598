#include "Padding.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Padding, PaddingAndRoundedLength)
{
    constexpr std::uint64_t kTop = UINT64_MAX;
    struct Case {
        std::uint64_t length, alignment, padding;
    } cases[] = {
        // No alignment and alignment 1 never pad.
        {0, 0, 0}, {12345, 0, 0}, {kTop, 0, 0}, {12345, 1, 0}, {kTop, 1, 0},
        // Zero length and exact multiples need nothing.
        {0, 2048, 0}, {2048, 2048, 0}, {4096, 2048, 0}, {32, 16, 0},
        {1, 2048, 2047}, {2049, 2048, 2047}, {33, 16, 15}, {65, 64, 63}, {7, 3, 2},
        // Beyond 32 bits: no wrap at 2^32.
        {0xFFFFFFFFull, 2048, 1}, {0x100000001ull, 2048, 2047},
        // Near the top of the range the padding itself never overflows.
        {kTop, 2048, 1}, {kTop - 2047, 2048, 0}, {kTop - 1, kTop, 1}, {kTop, kTop, 0}, {5, kTop, kTop - 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kelvo::PaddingTo(c.length, c.alignment), c.padding) << c.length << " to " << c.alignment;
        if (c.length <= kTop - c.padding) {
            EXPECT_EQ(kelvo::RoundUpTo(c.length, c.alignment), c.length + c.padding) << c.length;
        }
    }
    EXPECT_EQ(kelvo::RoundUpTo(kTop - 2048, 2048), kTop - 2047);
    static_assert(kelvo::RoundUpTo(0xFFFFFFFFull, 2048) == 0x100000000ull);
}
