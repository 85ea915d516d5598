#include "ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<unsigned char, 8> kBytes = {0x01, 0x82, 0x03, 0xF4, 0x05, 0x06, 0x07, 0xA8};

} // namespace

TEST(ByteOrder, OddWidthsReadAndWriteInEitherOrder)
{
    const struct {
        int width;
        std::endian order;
        std::uint64_t value;
    } cases[] = {
        {1, std::endian::little, 0x01},
        {2, std::endian::little, 0x8201},
        {2, std::endian::big, 0x0182},
        {3, std::endian::little, 0x038201},
        {3, std::endian::big, 0x018203},
        {5, std::endian::little, 0x05F4038201},
        {5, std::endian::big, 0x018203F405},
        {8, std::endian::little, 0xA8070605F4038201},
        {8, std::endian::big, 0x018203F4050607A8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), c.width, c.order), c.value);
        std::array<unsigned char, 9> written{};
        written.fill(0xEE);
        kelvo::StoreUnsigned(written.data(), c.width, c.order, c.value);
        EXPECT_TRUE(std::equal(written.begin(), written.begin() + c.width, kBytes.begin()));
        EXPECT_EQ(written[static_cast<std::size_t>(c.width)], 0xEE) << "nothing written past the word";
    }
}

TEST(ByteOrder, OddWidthsAgreeWithTheFixedWidths)
{
    EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), 2, std::endian::little), kelvo::LoadLE16(kBytes.data()));
    EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), 2, std::endian::big), kelvo::LoadBE16(kBytes.data()));
    EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), 4, std::endian::little), kelvo::LoadLE32(kBytes.data()));
    EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), 4, std::endian::big), kelvo::LoadBE32(kBytes.data()));
    EXPECT_EQ(kelvo::LoadUnsigned(kBytes.data(), 8, std::endian::big), kelvo::LoadBE64(kBytes.data()));
}

TEST(ByteOrder, StoringMoreThanTheWidthHoldsKeepsTheLowBytes)
{
    unsigned char word[3] = {};
    kelvo::StoreUnsigned(word, 3, std::endian::little, 0x12345678);
    EXPECT_EQ(kelvo::LoadUnsigned(word, 3, std::endian::little), 0x345678u);
}

TEST(ByteOrder, LargestUnsignedOfEachWidth)
{
    EXPECT_EQ(kelvo::LargestUnsigned(1), 0xFFu);
    EXPECT_EQ(kelvo::LargestUnsigned(3), 0xFFFFFFu);
    EXPECT_EQ(kelvo::LargestUnsigned(4), 0xFFFFFFFFu);
    EXPECT_EQ(kelvo::LargestUnsigned(8), ~std::uint64_t{0});
    static_assert(kelvo::LargestUnsigned(2) == 0xFFFF);
}
