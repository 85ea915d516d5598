#include "ListColumnHex.h"

#include <gtest/gtest.h>

TEST(ListColumnHex, ParseHex8)
{
    std::uint32_t value = 0;
    ASSERT_TRUE(ParseHex8("0000FFff", value));
    EXPECT_EQ(value, 65535u);
    ASSERT_TRUE(ParseHex8("FFFFFFFF", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    ASSERT_TRUE(ParseHex8("0000abcd", value));
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_FALSE(ParseHex8("0000ABCG", value));
    EXPECT_FALSE(ParseHex8("  12AB34", value));
}
