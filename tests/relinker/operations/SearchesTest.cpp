#include "OperationsFixture.h"

#include "RowIcons.h"
#include "Searches.h"

namespace opstest {
namespace {

class SearchesTest : public OperationsTest {
protected:
    void AddRows(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            list.rows.AddRow({"", "", "", name});
    }
    std::vector<std::size_t> Found() const
    {
        std::vector<std::size_t> found;
        for (std::size_t row = 0; row < list.rows.RowCount(); ++row) {
            if (list.rows.IsTicked(row))
                found.push_back(row);
        }
        return found;
    }
};

TEST_F(SearchesTest, NameSearchesCompareTheRightOrLeftEndInUpperCase)
{
    AddRows({"a.bin", "DATA\\B.BIN", "x.Bin", "a.bin2", "SE\\BGM01.ADX", "DATA\\SE\\BGM01.ADX", "SE", "BIN"});
    struct Case {
        bool right;
        const char* text;
        std::vector<std::size_t> found;
    } cases[] = {
        {true, "BIN", {0, 1, 2, 7}},
        {true, "bin", {0, 1, 2, 7}},  // the field takes upper case
        {false, "SE\\BGM", {4}},      // SE (shorter) is never found, even right after a find
        {false, "", {0, 1, 2, 3, 4, 5, 6, 7}},
        {true, "NOTHING", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        list.rows.SetCellImage(3, 9);
        list.rows.SetTicked(3, true);
        const CommandOutcome outcome =
            c.right ? SearchNameRight(list, c.text, feedback) : SearchNameLeft(list, c.text, feedback);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, std::to_string(c.found.size()) + " items found  ");
        EXPECT_EQ(Found(), c.found);
        for (std::size_t row = 0; row < list.rows.RowCount(); ++row)
            EXPECT_EQ(list.rows.CellImage(row), list.rows.IsTicked(row) ? kIconFoundByName : kIconPlain);
    }
    EXPECT_EQ(feedback.LastPane(kPaneFile), "0 items found  ");
    EXPECT_EQ(feedback.LastPane(kPaneStatus), "Done Search File Name");
    EXPECT_EQ(list.master.fileName, "");  // the last name is shorter than the text: nothing compared
    SearchNameLeft(list, "b", feedback);
    EXPECT_EQ(list.master.fileName, "B");
}

TEST_F(SearchesTest, FillThenSearchFindsTheHighlightedRowsHashAndFileId)
{
    list.rows.AddRow({"000000", "", "", "A.BIN", "", "0000000007", "", "", "", "9A3C2F11", "2587635473"});
    list.rows.AddRow({"000001", "", "", "B.BIN", "", "0000000008", "", "", "", "0000ABCD", "0000043981"});
    list.rows.AddRow({"000002", "", "", "C.BIN", "", "0000000007", "", "", "", "9A3C2F11", "2587635473"});
    list.rows.SetSelected(0, true);

    std::string hashField, idField, nameField;
    ASSERT_TRUE(UseHashForSearch(list, hashField).ok);
    ASSERT_TRUE(UseFileIdForSearch(list, idField).ok);
    ASSERT_TRUE(UseNameForSearch(list, nameField).ok);
    EXPECT_EQ(hashField, "9A3C2F11");
    EXPECT_EQ(idField, "0000000007");
    EXPECT_EQ(nameField, "A.BIN");

    EXPECT_EQ(SearchHash(list, hashField, feedback).text, "2 items found  ");
    EXPECT_EQ(Found(), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list.rows.CellImage(2), kIconFoundByHash);
    EXPECT_EQ(SearchFileId(list, "0000000008", feedback).text, "1 items found  ");
    EXPECT_EQ(Found(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(list.rows.CellImage(1), kIconFoundByFileId);
    EXPECT_EQ(list.rows.CellImage(0), kIconPlain);
}

TEST_F(SearchesTest, SearchesStopWhereTheirColumnIsMissing)
{
    list.rows.AddRow({"000000", "", "", "A.BIN", "", "0000000007", "", "", "", "9A3C2F11", "2587635473"});
    list.rows.AddRow({"000001", "", "", "B.BIN"});
    list.rows.SetTicked(0, true);

    CommandOutcome outcome = SearchHash(list, "9A3C2F11", feedback);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text, " error ! => please Right click PopUp Menu Select Load Hash File ");
    outcome = SearchFileId(list, "0000000007", feedback);
    EXPECT_EQ(outcome.text, " error ! => please Right click PopUp Menu Select Load Hash File or needed column File ID  ");
    EXPECT_TRUE(Found().empty());

    // Fills: an empty field and no highlighted row, or an empty column.
    std::string field;
    EXPECT_EQ(UseNameForSearch(list, field).text, " error ! =>  please click the Load button ");
    list.rows.SetSelected(1, true);
    field = "KEPT";
    EXPECT_EQ(UseHashForSearch(list, field).text, " error ! => please Right click PopUp Menu Select Load Hash File ");
    EXPECT_EQ(UseFileIdForSearch(list, field).text,
              " error ! => please Right click PopUp Menu Select Save Hash File or column FILE ID");
    EXPECT_EQ(field, "KEPT");

    list.rows.DeleteAllRows();
    EXPECT_EQ(SearchNameLeft(list, "A", feedback).text, " error ! => please click the Load button ");
}

} // namespace
} // namespace opstest
