#include "SectorArithmetic.h"

#include <gtest/gtest.h>

TEST(SectorArithmetic, PaddingAndSectorCount)
{
    struct Case {
        std::uint32_t bytes, padding, sectors;
    } cases[] = {
        {0, 0, 0}, {1, 2047, 1}, {2048, 0, 1}, {2049, 2047, 2}, {4096, 0, 2}, {0xFFFFFFFFu, 1, 0x200000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSectorPadding(c.bytes), c.padding) << c.bytes;
        EXPECT_EQ(GetSectorCount(c.bytes), c.sectors) << c.bytes;
    }
}

TEST(SectorArithmetic, SectorsForCountsSizesPastFourGigabytes)
{
    EXPECT_EQ(kelvo::SectorsFor(0x100000000ull), 0x200000u);
    EXPECT_EQ(kelvo::SectorsFor(0x100000001ull), 0x200001u);
}
