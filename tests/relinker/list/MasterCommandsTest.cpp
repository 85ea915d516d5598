/*
 * Loads small list files through a shared fixture, picks a master row and checks what relinking
 * does to the ticked rows. Two row states drive it: the selection feeds SelectMaster, which fills
 * list.master, and the ticks tell RelinkToMaster which rows to change. A master must therefore be
 * chosen before a relink, and rows must be ticked as well, or the command is refused. Several
 * tests then call SaveList and compare the file on disk, so that both the cells and the written
 * text are covered.
 */
#include "ListTestSupport.h"

#include "MasterCommands.h"
#include "SaveList.h"

namespace relinker_test {
namespace {

class MasterFixture : public ListFolder {
protected:
    // Adds to whatever is selected already, then has SelectMaster read the result into
    // list.master. Earlier rows stay selected unless a test clears them.
    void Select(std::initializer_list<std::size_t> rows)
    {
        for (std::size_t row : rows)
            list.rows.SetSelected(row, true);
        SelectMaster(list);
    }
    void Tick(std::initializer_list<std::size_t> rows)
    {
        for (std::size_t row : rows)
            list.rows.SetTicked(row, true);
    }
};

// The columns are start, size, a third value and the name. The master's 0x3E8 is 1000 and its
// 0x200 is 512, values no other row has, so a copied cell can be told from an old one.
const char kThreeColumns[] = "000003E8|00000200|00000010|MASTER.BIN\r\n"
                             "00000000|00000010|00000020|A.BIN\r\n"
                             "00000010|00000020|00000030|B.BIN\r\n"
                             "00000030|00000040|00000040|C.BIN\r\n";

TEST_F(MasterFixture, SelectTakesTheLastSelectedRow)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", kThreeColumns).ok);
    Select({1, 2, 3});
    // Numbers count from zero, so the fourth line is "000003". Its 0x30 and 0x40 show up as
    // decimal 48 and 64, padded to ten digits.
    EXPECT_EQ(list.master.number, "000003");
    EXPECT_EQ(list.master.fileName, "C.BIN");
    EXPECT_EQ(list.master.decStartLba, "0000000048");
    EXPECT_EQ(list.master.decFileSize, "0000000064");
    // With no row selected, SelectMaster empties the master instead of keeping the earlier choice.
    for (std::size_t row = 0; row < 4; ++row)
        list.rows.SetSelected(row, false);
    SelectMaster(list);
    EXPECT_TRUE(list.master.number.empty() && list.master.fileName.empty() && list.master.decFileSize.empty());
}

TEST_F(MasterFixture, RelinkGivesTickedRowsTheMastersPlace)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", kThreeColumns).ok);
    Select({0});
    Tick({1, 2, 3});
    const RelinkOutcome outcome = RelinkToMaster(list, feedback);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.relinked, 3u);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
    EXPECT_EQ(outcome.text, " done ! => check box 3 files relinked");
    EXPECT_EQ(feedback.panes[kPaneStatus], outcome.text);
    // The decimal and hexadecimal cells must change together: 1000 with 3E8, 512 with 200. The
    // tick goes once a row is relinked.
    for (std::size_t row = 1; row < 4; ++row) {
        EXPECT_EQ(Cell(row, kDecStartLba), "0000001000");
        EXPECT_EQ(Cell(row, kDecFileSize), "0000000512");
        EXPECT_EQ(Cell(row, kHexStartLba), "000003E8");
        EXPECT_EQ(Cell(row, kHexFileSize), "00000200");
        EXPECT_EQ(list.rows.CellImage(row), kRelinkedRowImage);
        EXPECT_FALSE(list.rows.IsTicked(row));
    }
    // The master row was selected but not ticked, so its icon stays as it was.
    EXPECT_EQ(list.rows.CellImage(0), 0);
    ASSERT_TRUE(SaveList(list, feedback).ok);
    // The third column keeps each row's own 20, 30 and 40; start and size alone come from the
    // master.
    EXPECT_EQ(scratch.Read("GAME-LBA.TXT"), "000003E8|00000200|00000010|MASTER.BIN\r\n"
                                            "000003E8|00000200|00000020|A.BIN\r\n"
                                            "000003E8|00000200|00000030|B.BIN\r\n"
                                            "000003E8|00000200|00000040|C.BIN\r\n");
}

TEST_F(MasterFixture, TheMasterItselfIsRelinkedAndCounted)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", kThreeColumns).ok);
    Select({0});
    // Row 0 is both master and ticked. It gets no exception, so the count is 2 and not 1.
    Tick({0, 2});
    EXPECT_EQ(RelinkToMaster(list, feedback).relinked, 2u);
    EXPECT_EQ(list.rows.CellImage(0), kRelinkedRowImage);
}

const char kFiveColumns[] = "00000800|00000100|00000010|00000007|DEADBEEF|MASTER.BIN\r\n"
                            "00000000|00000010|00000020|00000001|00000001|A.BIN\r\n";

// A LIB list's FileID and hash belong to the entry's data, so they follow the master.
TEST_F(MasterFixture, LibListsAlsoTakeTheMastersIdAndHash)
{
    // The list's name makes the difference here: the same bytes loaded as GAME-LBA.TXT in the next
    // test keep their ID and hash.
    ASSERT_TRUE(Load("GAME-LIB.TXT", kFiveColumns).ok);
    Select({0});
    Tick({1});
    ASSERT_TRUE(RelinkToMaster(list, feedback).ok);
    EXPECT_EQ(Cell(1, kFileID), "0000000007");
    EXPECT_EQ(Cell(1, kHashStringHex), "DEADBEEF");
    // 0xDEADBEEF is 3735928559, so the decimal hash cell has to follow the hexadecimal one.
    EXPECT_EQ(Cell(1, kHashStringDec), "3735928559");
    ASSERT_TRUE(SaveList(list, feedback).ok);
    EXPECT_EQ(scratch.Read("GAME-LIB.TXT"), "00000800|00000100|00000010|00000007|DEADBEEF|MASTER.BIN\r\n"
                                            "00000800|00000100|00000020|00000007|DEADBEEF|A.BIN\r\n");
}

TEST_F(MasterFixture, OtherListsKeepTheirIdAndHash)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", kFiveColumns).ok);
    Select({0});
    Tick({1});
    ASSERT_TRUE(RelinkToMaster(list, feedback).ok);
    EXPECT_EQ(Cell(1, kFileID), "0000000001");
    EXPECT_EQ(Cell(1, kHashStringHex), "00000001");
    EXPECT_EQ(Cell(1, kHashStringDec), "0000000001");
}

TEST_F(MasterFixture, RelinkRefusesWithoutAMasterSizeOrATick)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", kThreeColumns).ok);
    Tick({1});
    RelinkOutcome outcome = RelinkToMaster(list, feedback);  // no master chosen
    // A missing master is told in an Information box, while missing ticks give a Warning.
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
    EXPECT_EQ(outcome.text, " error ! => Please select ROW line text and click Select ");

    // The tick is taken away and a master chosen, so that the missing tick is the one reason left
    // to refuse.
    list.rows.SetTicked(1, false);
    Select({2});
    outcome = RelinkToMaster(list, feedback);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text, " error ! => please enable row check box files for relink");
    EXPECT_EQ(Cell(1, kDecStartLba), "0000000000");

    // Comma-form rows carry no size, so they never make a master.
    ASSERT_TRUE(Load("GAME.ISO-Filelist.txt", "0000026 , \\A\r\n0000027 , \\B\r\n").ok);
    Select({0});
    Tick({1});
    outcome = RelinkToMaster(list, feedback);
    EXPECT_EQ(outcome.text, " error ! => Please select ROW line text and click Select ");
    // A refused relink leaves the tick in place for another try.
    EXPECT_TRUE(list.rows.IsTicked(1));
}

} // namespace
} // namespace relinker_test
