/*
 * Checks the commands that move a selected row or swap two, and when each may run. The fixture
 * loads four rows named A to D, so an order can be read as a string such as "ACBD". CanRunRowOrder
 * judges the number of selected rows, and RunRowOrder then changes list.rows in memory; no test
 * here saves the list.
 */
#include "ListTestSupport.h"

#include "RowOrder.h"

namespace relinker_test {
namespace {

class RowOrderFixture : public ListFolder {
protected:
    // Also called by hand below, to bring back the order ABCD between cases.
    void SetUp() override
    {
        ASSERT_TRUE(Load("GAME-LBA.TXT", "00000000|00000010|00000000|A\r\n00000010|00000010|00000000|B\r\n"
                                         "00000020|00000010|00000000|C\r\n00000030|00000010|00000000|D\r\n")
                        .ok);
    }
    std::string Order() const
    {
        std::string names;
        for (std::size_t row = 0; row < list.rows.RowCount(); ++row)
            names += Cell(row, kFileName);
        return names;
    }
    // Clears every row first, because SetSelected changes just the row it is given and a leftover
    // selection would alter the count the commands check.
    void SelectOnly(std::initializer_list<std::size_t> rows)
    {
        for (std::size_t row = 0; row < list.rows.RowCount(); ++row)
            list.rows.SetSelected(row, false);
        for (std::size_t row : rows)
            list.rows.SetSelected(row, true);
    }
};

TEST_F(RowOrderFixture, MovesNeedOneSelectedRowAndTheSwapTwo)
{
    const RowOrderCommand moves[] = {RowOrderCommand::MoveUp, RowOrderCommand::MoveDown, RowOrderCommand::MoveToTop,
                                     RowOrderCommand::MoveToBottom};
    for (std::size_t selected = 0; selected <= 3; ++selected) {
        SelectOnly({});
        for (std::size_t row = 0; row < selected; ++row)
            list.rows.SetSelected(row, true);
        for (RowOrderCommand move : moves)
            EXPECT_EQ(CanRunRowOrder(list.rows, move), selected == 1) << selected;
        EXPECT_EQ(CanRunRowOrder(list.rows, RowOrderCommand::SwapRows), selected == 2) << selected;
    }
    SelectOnly({});
    EXPECT_FALSE(RunRowOrder(list.rows, RowOrderCommand::MoveUp));
    EXPECT_EQ(Order(), "ABCD");
}

struct MoveCase {
    RowOrderCommand command;
    // The list does not own its elements. Aggregate initialization of a named array keeps them
    // alive as long as that array; passing them through a constructor would leave them dangling.
    std::initializer_list<std::size_t> selected;
    const char* order;
};

TEST_F(RowOrderFixture, MovesCarryTheWholeRow)
{
    // A move at the edge, such as MoveUp on row 0, still returns true and leaves ABCD. Swapping
    // rows 0 and 3 exchanges just those two: ABCD becomes DBCA.
    const MoveCase cases[] = {
        {RowOrderCommand::MoveUp, {2}, "ACBD"},     {RowOrderCommand::MoveUp, {0}, "ABCD"},
        {RowOrderCommand::MoveDown, {1}, "ACBD"},   {RowOrderCommand::MoveDown, {3}, "ABCD"},
        {RowOrderCommand::MoveToTop, {3}, "DABC"},  {RowOrderCommand::MoveToBottom, {0}, "BCDA"},
        {RowOrderCommand::SwapRows, {0, 3}, "DBCA"}, {RowOrderCommand::SwapRows, {1, 2}, "ACBD"},
    };
    for (const MoveCase& c : cases) {
        // Each expected order starts from ABCD, so the rows the last case moved are loaded again.
        SetUp();
        SelectOnly(c.selected);
        // This is the position before the move. For 2 it gives the name "C" and the Number
        // "000002", which the moved row must still have.
        const std::size_t first = *c.selected.begin();
        list.rows.SetTicked(first, true);
        EXPECT_TRUE(RunRowOrder(list.rows, c.command));
        EXPECT_EQ(Order(), c.order);
        // The moved row keeps its Number and tick.
        const std::string name = std::string(1, static_cast<char>('A' + first));
        // The row is looked up by name, since its index has changed.
        for (std::size_t row = 0; row < 4; ++row)
            if (Cell(row, kFileName) == name) {
                EXPECT_EQ(Cell(row, kNumber), "00000" + std::to_string(first));
                EXPECT_TRUE(list.rows.IsTicked(row));
            }
    }
}

} // namespace
} // namespace relinker_test
