#include "CString.h"

#include <gtest/gtest.h>

TEST(CString, FormatAndPieces)
{
    CString path;
    path.Format("%s%s-LBA.TXT", "/g/", "DATA.PAK");
    EXPECT_EQ(path, "/g/DATA.PAK-LBA.TXT");
    EXPECT_EQ(path.GetLength(), 19);
    EXPECT_EQ(path.Left(3), "/g/");
    EXPECT_EQ(path.Right(4), ".TXT");
    EXPECT_EQ(path.Find('.'), 7);
    EXPECT_EQ(path.Find("LBA"), 12);
    EXPECT_EQ(path.Find('#'), -1);
}

TEST(CString, OutOfRangeArgumentsClamp)
{
    const CString text("abc");
    EXPECT_EQ(text.Left(10), "abc");
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Right(7), "abc");
    EXPECT_EQ(text.Find('a', 9), -1);
}

TEST(CString, CaseTrimAndReplace)
{
    CString text("  Mixed\\Case.bin \r\n");
    text.TrimRight().TrimLeft();
    EXPECT_EQ(text, "Mixed\\Case.bin");
    EXPECT_EQ(text.Replace('\\', '/'), 1);
    EXPECT_EQ(CString(text).MakeUpper(), "MIXED/CASE.BIN");
    EXPECT_EQ(text.Replace("Case", "Lower"), 1);
    EXPECT_EQ(text, "Mixed/Lower.bin");
}

TEST(CString, KeepsBytesAndLongFormats)
{
    const CString bytes("\xff\x01x", 3);
    EXPECT_EQ(bytes.GetLength(), 3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);

    const std::string longName(5000, 'n');
    EXPECT_EQ(FormatString("%s|", longName.c_str()).GetLength(), 5001);
}
