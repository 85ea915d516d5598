#include "LbaList.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

TEST(LbaList, FormatsEveryColumnCountWithCrlf)
{
    LbaListEntry entry{0x800, 0x1234, 0x8C, 7, 0xABCDEF01, "dir\\a b%n.bin"};
    EXPECT_EQ(FormatLbaListLine(entry, 3), "00000800|00001234|0000008C|dir\\a b%n.bin\r\n");
    EXPECT_EQ(FormatLbaListLine(entry, 4), "00000800|00001234|0000008C|00000007|dir\\a b%n.bin\r\n");
    EXPECT_EQ(FormatLbaListLine(entry, 5), "00000800|00001234|0000008C|00000007|ABCDEF01|dir\\a b%n.bin\r\n");
    EXPECT_EQ(FormatLbaListLine(entry, 3, LbaPosStyle::Decimal), "00000800|00001234|00000140|dir\\a b%n.bin\r\n");
}

TEST(LbaList, ParsesWhatItWritesAndCountsColumns)
{
    for (int columns = 3; columns <= 5; ++columns) {
        LbaListEntry entry{0xFFFFFFFF, 1, 2, 3, 4, "x\\y.dat"};
        std::string line = FormatLbaListLine(entry, columns);
        line.resize(line.size() - 2);
        EXPECT_EQ(CountListColumns(line), columns);
        LbaListEntry back;
        std::string error;
        ASSERT_TRUE(ParseLbaListLine(line, columns, back, error)) << error;
        EXPECT_EQ(back.startLba, entry.startLba);
        EXPECT_EQ(back.lbaPos, 2u);
        EXPECT_EQ(back.fileId, columns >= 4 ? 3u : 0u);
        EXPECT_EQ(back.fileName, "x\\y.dat");
    }
}

TEST(LbaList, RefusesLinesThatAreNotListLines)
{
    LbaListEntry entry;
    std::string error;
    EXPECT_FALSE(ParseLbaListLine("00000800|0000", 3, entry, error));
    EXPECT_FALSE(ParseLbaListLine("0000080G|00001234|0000008C|n", 3, entry, error));
    EXPECT_FALSE(ParseLbaListLine("00000800|00001234|0000008C|n", 7, entry, error));
    EXPECT_NE(error, "");
}

// A line with a column more or fewer than the list once passed by position
// alone: its name took the extra column, and its range came from the wrong one.
TEST(LbaList, EveryColumnMustEndInItsSeparatorAndNoNameHoldsAnother)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"00000800|00001234|0000008C|00000001|n", "the line has 4 columns, the list 3"},
        {"00001234|0000008C|n|x|y|z|zzzzzzzzzzzzzz", "column 3 is not eight hexadecimal digits"},
        {"00000800/00001234|0000008C|n", "column 1 is not followed by '|'"},
        {"0000080000001234|0000008C|nnnnnnnnnnn", "column 1 is not followed by '|'"},
    };
    for (const auto& c : cases) {
        LbaListEntry entry;
        std::string error;
        EXPECT_FALSE(ParseLbaListLine(c.line, 3, entry, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(LbaList, ReaderAcceptsCrlfAndLf)
{
    kit::ScratchFolder scratch;
    const std::string path = scratch.Write("list.txt", "a|b\r\nc|d\nlast");
    LbaListReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::string line;
    std::vector<std::string> lines;
    while (reader.NextLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a|b", "c|d", "last"}));
    EXPECT_FALSE(reader.Failed());
}

TEST(LbaList, NamesCannotForgeLinesOrColumns)
{
    EXPECT_EQ(SanitizeEntryName("a|b\r\nc\x01\x7f\xe9.bin"), "a_b__c__\xe9.bin");
}
