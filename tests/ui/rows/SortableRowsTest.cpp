#include "ui/rows/SortableRows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's run-time; its header is not always installed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace kelvo {
namespace {

// The texts of one column, top to bottom.
std::vector<std::string> ColumnTexts(const SortableRows& rows, int column)
{
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < rows.RowCount(); ++row)
        texts.emplace_back(rows.CellText(row, column));
    return texts;
}

// Rows "r0".."r<n-1>" in column 0, with value 100+i and image i, so a moved row shows what it carried.
SortableRows NumberedRows(int count)
{
    SortableRows rows;
    rows.SetColumns("Name,80;Size,60");
    for (int i = 0; i < count; ++i) {
        const std::string name = "r" + std::to_string(i);
        const std::string size = std::to_string(i * 10);
        const long row = rows.AddRow({name, size});
        rows.SetRowValue(row, static_cast<std::uint32_t>(100 + i));
        rows.SetCellImage(row, i);
    }
    return rows;
}

TEST(SortableRowsColumns, ParsesNamesAndWidths)
{
    SortableRows rows;
    ASSERT_TRUE(rows.SetColumns("A,50"));
    ASSERT_EQ(rows.ColumnCount(), 1);
    EXPECT_EQ(rows.Column(0).name, "A");
    EXPECT_EQ(rows.Column(0).width, 50);

    ASSERT_TRUE(rows.SetColumns("Input FileName,120;Output FileName,120;Input FileSize,100;Output FileSize,100;Ratio ,100"));
    ASSERT_EQ(rows.ColumnCount(), 5);
    EXPECT_EQ(rows.Column(1).name, "Output FileName");
    EXPECT_EQ(rows.Column(4).name, "Ratio "); // names are kept as written
    EXPECT_EQ(rows.Column(4).width, 100);
    EXPECT_EQ(rows.Column(5).name, "");       // no such column

    EXPECT_TRUE(rows.SetColumns("A,5;B, 7 ;"));
    EXPECT_EQ(rows.ColumnCount(), 2);
    EXPECT_EQ(rows.Column(1).width, 7);
    EXPECT_TRUE(rows.SetColumns(""));
    EXPECT_EQ(rows.ColumnCount(), 0);
}

TEST(SortableRowsColumns, RefusesMalformedSpecsAndKeepsTheColumns)
{
    for (const char* spec : {"A", "A,50;B", "A,x", "A,", "A,-1", ";A,5", "A,5;;B,6", "A,B,50", "A,99999999999"}) {
        SortableRows rows;
        ASSERT_TRUE(rows.SetColumns("Keep,10"));
        EXPECT_FALSE(rows.SetColumns(spec)) << spec;
        ASSERT_EQ(rows.ColumnCount(), 1) << spec;
        EXPECT_EQ(rows.Column(0).name, "Keep") << spec;
    }
}

TEST(SortableRowsCells, KeepsOneTextPerColumn)
{
    SortableRows rows;
    rows.SetColumns("A,10;B,10;C,10");
    EXPECT_EQ(rows.AddRow({"a0", "b0", "c0", "ignored"}), 0u);
    EXPECT_EQ(rows.AddRow({"a1"}), 1u);
    EXPECT_EQ(rows.CellText(0, 2), "c0");
    EXPECT_EQ(rows.CellText(0, 3), "");
    EXPECT_EQ(rows.CellText(1, 1), "");
    EXPECT_EQ(rows.CellText(2, 0), "");
    EXPECT_EQ(rows.CellImage(0), 0);
    EXPECT_EQ(rows.RowValue(0), 0u);
    EXPECT_EQ(rows.CellImage(5), -1);

    EXPECT_TRUE(rows.SetCellText(1, 2, "a much longer text than before"));
    EXPECT_TRUE(rows.SetCellText(0, 1, "b"));
    EXPECT_TRUE(rows.SetCellText(0, 0, rows.CellText(0, 2))); // from its own row
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"c0", "a1"}));
    EXPECT_EQ(ColumnTexts(rows, 1), (std::vector<std::string>{"b", ""}));
    EXPECT_EQ(ColumnTexts(rows, 2), (std::vector<std::string>{"c0", "a much longer text than before"}));

    EXPECT_FALSE(rows.SetCellText(2, 0, "x"));
    EXPECT_FALSE(rows.SetCellText(0, 3, "x"));
    EXPECT_FALSE(rows.SetCellText(0, -1, "x"));
    EXPECT_FALSE(rows.SetRowValue(2, 1));
}

TEST(SortableRowsCells, LongAndRewrittenTextsSurviveTheStoreTidyingUp)
{
    SortableRows rows;
    rows.SetColumns("A,10;B,10");
    const int count = 40000;
    for (int i = 0; i < count; ++i)
        rows.AddRow({std::to_string(i), std::string(100, 'x')});
    // Every pass grows every row, so the old copies pile up until the store is rebuilt.
    for (int pass = 1; pass <= 6; ++pass) {
        for (int i = 0; i < count; ++i)
            rows.SetCellText(i, 1, std::string(100 + pass * 7, static_cast<char>('a' + pass)));
    }
    rows.SetCellText(8, 1, std::string(70000, 'L')); // a text with a chunk of its own
    for (int i = count - 1; i > 0; i -= 2)
        rows.DeleteRow(i); // every odd row
    ASSERT_EQ(rows.RowCount(), static_cast<std::size_t>(count / 2));
    for (int i = 0; i < count / 2; ++i) {
        ASSERT_EQ(rows.CellText(i, 0), std::to_string(2 * i));
        const std::string expected = i == 4 ? std::string(70000, 'L') : std::string(142, 'g');
        ASSERT_EQ(rows.CellText(i, 1), expected) << i;
    }
}

TEST(SortableRowsSort, ReadsNumbersDatesAndTexts)
{
    SortableRows rows;
    rows.SetColumns("Number,50;Date,80;Name,80");
    rows.AddRow({"10", "31/01/2007", "abc"});
    rows.AddRow({"9", "01/02/2006", "ABD"});
    rows.AddRow({"100", "31/12/2005", "Ab"});
    EXPECT_EQ(rows.SortColumn(), -1);

    rows.Sort(0, true);
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"9", "10", "100"}));
    rows.Sort(0, false);
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"100", "10", "9"}));
    EXPECT_EQ(rows.SortColumn(), 0);
    EXPECT_FALSE(rows.SortAscending());

    rows.Sort(1, true);
    EXPECT_EQ(ColumnTexts(rows, 1), (std::vector<std::string>{"31/12/2005", "01/02/2006", "31/01/2007"}));
    rows.Sort(2, true);
    EXPECT_EQ(ColumnTexts(rows, 2), (std::vector<std::string>{"Ab", "abc", "ABD"}));
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"100", "10", "9"})); // rows move whole

    rows.Sort(3, true); // no such column: nothing changes
    EXPECT_EQ(rows.SortColumn(), 2);
    EXPECT_EQ(ColumnTexts(rows, 2), (std::vector<std::string>{"Ab", "abc", "ABD"}));
}

TEST(SortableRowsSort, TenDigitListValuesKeepTheirOrder)
{
    SortableRows rows;
    rows.SetColumns("DecFileSize,80");
    for (const char* text : {"4294967295", "2147483648", "0000001234", "2147483647", "0000000000"})
        rows.AddRow({text});
    rows.Sort(0, true);
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"0000000000", "0000001234", "2147483647",
                                                               "2147483648", "4294967295"}));
}

TEST(SortableRowsSort, IsStableBothWaysAndCarriesEverything)
{
    SortableRows rows;
    rows.SetColumns("Key,50;Tag,50");
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"2", "a"}, {"1", "b"}, {"2", "c"}, {"1", "d"}, {"", "e"}, {"x", "f"}, {"2", "g"}};
    for (const auto& [key, tag] : texts)
        rows.AddRow({key, tag});
    rows.SetTicked(2, true);
    rows.SetSelected(2, true);
    rows.SetFocusedRow(2);
    rows.SetRowValue(2, 77);
    rows.SetCellImage(2, 5);

    rows.Sort(0, true);
    EXPECT_EQ(ColumnTexts(rows, 1), (std::vector<std::string>{"e", "b", "d", "a", "c", "g", "f"}));
    EXPECT_EQ(rows.FocusedRow(), 4);
    EXPECT_EQ(rows.CellText(4, 1), "c");
    EXPECT_EQ(rows.RowState(4), kRowSelected | kRowTicked | kRowFocused);
    EXPECT_EQ(rows.RowValue(4), 77u);
    EXPECT_EQ(rows.CellImage(4), 5);

    rows.Sort(0, false);
    EXPECT_EQ(ColumnTexts(rows, 1), (std::vector<std::string>{"f", "a", "c", "g", "b", "d", "e"}));
    EXPECT_EQ(rows.FocusedRow(), 2);
    EXPECT_EQ(rows.CountRows(kRowTicked), 1u);
}

TEST(SortableRowsState, MasksCountAndFind)
{
    SortableRows rows = NumberedRows(6);
    rows.SetTicked(1, true);
    rows.SetTicked(3, true);
    rows.SetSelected(3, true);
    rows.SetSelected(4, true);
    rows.SetFocusedRow(4);

    EXPECT_EQ(rows.CountRows(kRowAll), 6u);
    EXPECT_EQ(rows.CountRows(kRowTicked), 2u);
    EXPECT_EQ(rows.CountRows(kRowSelected | kRowTicked), 1u);
    EXPECT_EQ(rows.CountRows(kRowNotTicked | kRowNotSelected), 3u);
    EXPECT_EQ(rows.CountRows(kRowFocused | kRowSelected), 1u);
    EXPECT_EQ(rows.CountRows(kRowNone), 0u);
    EXPECT_EQ(rows.CountRows(kRowAll | kRowTicked), 6u);
    EXPECT_EQ(rows.RowState(4), kRowSelected | kRowNotTicked | kRowFocused);
    EXPECT_EQ(rows.RowState(0), kRowNotSelected | kRowNotTicked | kRowNotFocused);

    EXPECT_EQ(rows.FindNextRow(kRowTicked, -1), 1);
    EXPECT_EQ(rows.FindNextRow(kRowTicked, -7), 1);
    EXPECT_EQ(rows.FindNextRow(kRowTicked, 1), 3);
    EXPECT_EQ(rows.FindNextRow(kRowTicked, 3), -1);
    EXPECT_EQ(rows.FindNextRow(kRowAll, LONG_MAX), -1);
    EXPECT_EQ(rows.FindNextRow(kRowNone, -1), -1);
    EXPECT_EQ(rows.FindPrevRow(kRowTicked, -1), 3);
    EXPECT_EQ(rows.FindPrevRow(kRowTicked, 3), 1);
    EXPECT_EQ(rows.FindPrevRow(kRowSelected, 99), 4); // limited to the row count
    EXPECT_EQ(rows.FindPrevRow(kRowAll, 0), -1);

    EXPECT_FALSE(rows.SetRowState(0, kRowNone));
    EXPECT_FALSE(rows.SetRowState(6, kRowTicked));
    EXPECT_TRUE(rows.SetRowState(0, kRowSelected | kRowTicked | kRowFocused));
    EXPECT_EQ(rows.FocusedRow(), 0);
    EXPECT_EQ(rows.RowState(4), kRowSelected | kRowNotTicked | kRowNotFocused); // one focused row
    EXPECT_TRUE(rows.SetRowState(0, kRowNotSelected | kRowNotTicked | kRowNotFocused));
    EXPECT_EQ(rows.RowState(0), kRowNotSelected | kRowNotTicked | kRowNotFocused);
    EXPECT_EQ(rows.FocusedRow(), -1);
}

TEST(SortableRowsMoves, CarryTextsValuesImagesAndState)
{
    SortableRows rows = NumberedRows(5);
    rows.SetTicked(1, true);
    rows.SetSelected(1, true);
    rows.SetFocusedRow(3);

    EXPECT_EQ(rows.MoveRow(1, 3), 3);
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4"}));
    EXPECT_EQ(rows.RowState(3), kRowSelected | kRowTicked | kRowNotFocused);
    EXPECT_EQ(rows.RowValue(3), 101u);
    EXPECT_EQ(rows.CellImage(3), 1);
    EXPECT_EQ(rows.CellText(3, 1), "10");
    EXPECT_EQ(rows.FocusedRow(), 2); // r3 moved up by one

    EXPECT_EQ(rows.MoveUp(2, 1), 1);  // the focused row itself
    EXPECT_EQ(rows.FocusedRow(), 1);
    EXPECT_EQ(rows.MoveToTop(0), 0);  // already there: nothing changes
    EXPECT_EQ(rows.MoveDown(0, 100), 4);
    EXPECT_EQ(rows.MoveUp(1, LONG_MAX), 0);
    EXPECT_EQ(rows.MoveDown(3, LONG_MAX), 4);
    EXPECT_EQ(rows.MoveToBottom(4), 4);
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"r2", "r3", "r1", "r0", "r4"}));
    EXPECT_EQ(rows.FocusedRow(), 1);
    EXPECT_EQ(rows.MoveRow(5, 0), -1);
    EXPECT_EQ(rows.MoveRow(-1, 0), -1);

    EXPECT_TRUE(rows.SwapRows(1, 2));
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"r2", "r1", "r3", "r0", "r4"}));
    EXPECT_EQ(rows.FocusedRow(), 2);
    EXPECT_EQ(rows.RowState(1), kRowSelected | kRowTicked | kRowNotFocused);
    EXPECT_EQ(rows.RowValue(1), 101u);
    EXPECT_TRUE(rows.SwapRows(3, 3));
    EXPECT_FALSE(rows.SwapRows(0, 5));

    EXPECT_TRUE(rows.DeleteRow(0));
    EXPECT_EQ(rows.FocusedRow(), 1);
    EXPECT_TRUE(rows.DeleteRow(1));
    EXPECT_EQ(rows.FocusedRow(), -1);
    EXPECT_FALSE(rows.DeleteRow(3));
    EXPECT_EQ(ColumnTexts(rows, 0), (std::vector<std::string>{"r1", "r0", "r4"}));
}

TEST(SortableRowsObserver, HearsChangesAndStaysWithItsObject)
{
    SortableRows rows = NumberedRows(3);
    int calls = 0;
    rows.SetChangeObserver([&] { ++calls; });
    rows.SetTicked(0, true);
    rows.SetTicked(0, true); // no change, no call
    rows.MoveToBottom(0);
    rows.Sort(1, true);
    rows.SetCellText(0, 0, "x");
    rows.AddRow({"new"});
    EXPECT_EQ(calls, 5);

    SortableRows copy = rows; // a copy is nobody's view
    copy.DeleteAllRows();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(rows.RowCount(), 4u);

    rows = NumberedRows(2); // the view of rows hears about the new rows
    EXPECT_EQ(calls, 6);
    rows.SetSelected(1, true);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(rows.CellText(1, 0), "r1");
}

// Allocated heap bytes, as the allocator counts them.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST(SortableRowsMemory, AMillionRelinkerRowsStayCompact)
{
    const std::size_t before = HeapInUse();
    SortableRows rows;
    ASSERT_TRUE(rows.SetColumns("Number,80;DecStartLba,80;DecFileSize,80;FileName,150;LbaPos,80;FileID,80;Type,80;"
                                "HexStartLba,80;HexFileSize,80;HashStringHex,80;HashStringDec,80"));
    const std::size_t count = 1000000;
    rows.Reserve(count);
    char number[16], start[16], name[32], position[16], startHex[16], sizeHex[16];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%06zu", i);
        std::snprintf(start, sizeof start, "%010zu", i * 16);
        std::snprintf(name, sizeof name, "DATA\\FILE%06zu.BIN", i);
        std::snprintf(position, sizeof position, "%zu", i * 12);
        std::snprintf(startHex, sizeof startHex, "%08zX", i * 16);
        std::snprintf(sizeHex, sizeof sizeHex, "%08X", 2048u);
        rows.AddRow({number, start, "0000002048", name, position, "0000000000", "BIN", startHex, sizeHex, "", ""});
    }
    const std::size_t used = HeapInUse() - before;
    std::printf("1,000,000 rows of 11 columns: %.1f MB\n", static_cast<double>(used) / (1 << 20));
    EXPECT_LT(used, std::size_t{150} << 20);
    EXPECT_EQ(rows.CellText(999999, 3), "DATA\\FILE999999.BIN");
    EXPECT_EQ(rows.CellText(123456, 7), "001E2400");
}

} // namespace
} // namespace kelvo
