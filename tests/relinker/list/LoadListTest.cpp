#include "ListTestSupport.h"
#include "Watchdog.h"

#include <ostream>
#include <sys/stat.h>

namespace relinker_test {
namespace {

using Texts = std::vector<std::string>;

struct RowCase {
    const char* line;
    ListForm form;
    int columns;
    Texts texts;  // the eleven columns of row 0
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.line; }

class LoadRowTexts : public ListFolder, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LoadRowTexts, BuildsTheElevenColumns)
{
    const RowCase& c = GetParam();
    const LoadOutcome outcome = Load("GAME.BIN-LBA.TXT", std::string(c.line) + "\r\n");
    ASSERT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(list.form, c.form);
    EXPECT_EQ(list.columnCount, c.columns);
    ASSERT_EQ(list.rows.RowCount(), 1u);
    EXPECT_EQ(RowTexts(0), c.texts);
    EXPECT_EQ(list.rows.CellImage(0), 0);
    EXPECT_FALSE(list.rows.IsTicked(0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, LoadRowTexts,
    ::testing::Values(
        RowCase{"000003E8|00000200|X.Y", ListForm::Pipe, 2,
                {"000000", "0000001000", "0000000512", "X.Y", "", "", "Y", "000003E8", "00000200", "", ""}},
        RowCase{"00000000|00000800|00000010|DATA\\A.BIN", ListForm::Pipe, 3,
                {"000000", "0000000000", "0000002048", "DATA\\A.BIN", "16", "", "BIN", "00000000", "00000800", "", ""}},
        // LbaPos shows signed; lower-case digits read as well.
        RowCase{"0000abcd|00000001|FFFFFFFF|0000002A|NONAME", ListForm::Pipe, 4,
                {"000000", "0000043981", "0000000001", "NONAME", "-1", "0000000042", "", "0000ABCD", "00000001", "", ""}},
        RowCase{"FFFFFFFF|00000001|00000002|00000003|FFFFFFFF|SE\\BGM.ADX", ListForm::Pipe, 5,
                {"000000", "4294967295", "0000000001", "SE\\BGM.ADX", "2", "0000000003", "ADX", "FFFFFFFF", "00000001",
                 "FFFFFFFF", "4294967295"}},
        RowCase{"0012345 , \\FOLDER\\FILE.ADX", ListForm::Comma, 1,
                {"000000", "12345", "", "\\FOLDER\\FILE.ADX", "", "", "ADX", "00003039", "", "", ""}},
        // Starts of images beyond 10,000,000 sectors have eight digits.
        RowCase{"12345678 , NAME", ListForm::Comma, 1,
                {"000000", "12345678", "", "NAME", "", "", "", "00BC614E", "", "", ""}},
        // A line of exactly its columns has an empty name.
        RowCase{"00000001|00000002|00000003|", ListForm::Pipe, 3,
                {"000000", "0000000001", "0000000002", "", "3", "", "", "00000001", "00000002", "", ""}}));

TEST_F(ListFolder, AdxRowsAreFoundByExactType)
{
    ASSERT_TRUE(Load("A-LBA.TXT", "00000000|00000010|00000000|S.Adx\r\n").ok);
    EXPECT_FALSE(list.hasAdxRows);
    ASSERT_TRUE(Load("A-LBA.TXT", "00000000|00000010|00000000|S.adx\r\n").ok);
    EXPECT_TRUE(list.hasAdxRows);
    // Load never clears it; choosing another list does.
    ASSERT_TRUE(Load("A-LBA.TXT", "00000000|00000010|00000000|S.BIN\r\n").ok);
    EXPECT_TRUE(list.hasAdxRows);
}

TEST_F(ListFolder, NumbersCountLinesFromZeroAndEndWithTheDoneBox)
{
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += "00000000|00000010|00000000|F" + std::to_string(i) + "\r\n";
    const LoadOutcome outcome = Load("GAME-LBA.TXT", text);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
    EXPECT_EQ(outcome.text, " done ! =>  GAME-LBA.TXT");
    ASSERT_EQ(list.rows.RowCount(), 3u);
    EXPECT_EQ(Cell(2, kNumber), "000002");
    EXPECT_EQ(feedback.panes[kPaneFile], scratch.Path());
    EXPECT_EQ(feedback.panes[kPaneStatus], "Done Loading Text File");
    EXPECT_EQ(feedback.panes[kPanePercent], "0%");
    ASSERT_FALSE(feedback.percents.empty());
    EXPECT_EQ(*(feedback.percents.end() - 2), 100);
}

struct NameCase {
    const char* listName;
    bool countsSectors;
    const char* imageName;
    const char* suffix;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.listName; }

class ListNames : public ListFolder, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ListNames, DecideSectorStartsAndNameParts)
{
    const NameCase& c = GetParam();
    list.sectorLba = false;
    ASSERT_TRUE(Load(c.listName, "00000000|00000010|00000000|A\r\n").ok);
    EXPECT_EQ(list.sectorLba, c.countsSectors);
    EXPECT_EQ(list.ImageName(), c.imageName);
    EXPECT_EQ(list.Suffix(), c.suffix);
    EXPECT_EQ(list.ExtractionFolder(), scratch.Path() + "@" + c.imageName + "/");
}

INSTANTIATE_TEST_SUITE_P(Table, ListNames,
                         ::testing::Values(NameCase{"GAME.ISO-LBA.TXT", true, "GAME.ISO", "LBA.TXT"},
                                           NameCase{"game.iso-lba.txt", true, "game.iso", "lba.txt"},
                                           NameCase{"GAME-LSN.TXT", true, "GAME", "LSN.TXT"},
                                           NameCase{"GAME-LSN1.TXT", true, "GAME", "LSN1.TXT"},
                                           NameCase{"GAME.BIN-LBA.TXT", false, "GAME.BIN", "LBA.TXT"},
                                           NameCase{"A-B-C.NEW", false, "A-B", "C.NEW"},
                                           NameCase{"NAME.TXT", false, "", ""}));

TEST_F(ListFolder, LoadNeverUnticksSectorLba)
{
    list.sectorLba = true;
    ASSERT_TRUE(Load("NAME.TXT", "00000000|00000010|00000000|A\r\n").ok);
    EXPECT_TRUE(list.sectorLba);
}

struct RefusalCase {
    const char* listName;
    const char* bytes;  // nullptr: no file
    const char* text;   // before the list path
    bool nameRefused;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.listName; }

class LoadRefusals : public ListFolder, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoadRefusals, LeaveNoRowsAndNoVisibleMaster)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(Load("GOOD-LBA.TXT", "00000000|00000010|00000000|A\r\n").ok);
    list.master = {"000000", "0000000000", "0000000016", "A", "0000000007", "0000ABCD", "0000043981"};
    if (c.bytes)
        scratch.Write(c.listName, c.bytes);
    const LoadOutcome outcome = LoadNamed(c.listName);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text, std::string(c.text) + scratch.File(c.listName));
    EXPECT_EQ(outcome.nameRefused, c.nameRefused);
    EXPECT_EQ(list.rows.RowCount(), 0u);
    EXPECT_TRUE(list.master.number.empty() && list.master.decStartLba.empty() && list.master.decFileSize.empty() &&
                list.master.fileName.empty());
    EXPECT_EQ(list.master.fileId, "0000000007");  // the hidden fields stay
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadRefusals,
    ::testing::Values(
        RefusalCase{"GAME-LBA.DAT", "00000000|00000010|A\r\n", "invalid text file - Error Opening ", true},
        RefusalCase{"GAME", "00000000|00000010|A\r\n", "invalid text file - Error Opening ", true},
        RefusalCase{"MISSING-LBA.TXT", nullptr, "Code 401 - Error Opening ", false},
        RefusalCase{"EMPTY-LBA.TXT", "", "Code 402a - Error Opening ", false},
        // One column has no writer: saving it would write nothing.
        RefusalCase{"ONE-LBA.TXT", "00000000|NAME\r\n", "Code 402A - Error invalid text format ", false},
        RefusalCase{"SIX-LBA.TXT", "00000000|00000000|00000000|00000000|00000000|00000000|N\r\n",
                    "Code 402A - Error invalid text format ", false},
        RefusalCase{"WORDS-LBA.TXT", "hello world\r\n", "Code 402A - Error invalid text format ", false},
        RefusalCase{"NOEND-LBA.TXT", "00000000|00000010|A", "Code 402A - Error invalid text format ", false}));

// A FIFO at the list's name is refused at once, never waited for.
TEST_F(ListFolder, AFifoAtTheListIsRefusedAtOnce)
{
    const kit::Watchdog watchdog(20);
    ASSERT_EQ(::mkfifo(scratch.File("PIPE-LBA.TXT").c_str(), 0600), 0);
    const LoadOutcome outcome = LoadNamed("PIPE-LBA.TXT");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, "Code 401 - Error Opening " + scratch.File("PIPE-LBA.TXT") + ": it is a FIFO, not a file");
    EXPECT_EQ(list.rows.RowCount(), 0u);
}

TEST_F(ListFolder, SeparatorsInNamesMakeNoPhantomRows)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", "00000000|00000800|00000010|A|B,C.BIN\r\n"
                                     "00000800|00000800|00000020|D,E|F.BIN\r\n")
                    .ok);
    EXPECT_EQ(list.form, ListForm::Pipe);
    EXPECT_EQ(list.columnCount, 3);
    ASSERT_EQ(list.rows.RowCount(), 2u);
    EXPECT_EQ(Cell(0, kFileName), "A|B,C.BIN");
    EXPECT_EQ(Cell(1, kFileName), "D,E|F.BIN");

    ASSERT_TRUE(Load("GAME.ISO-Filelist.txt", "0000026 , \\A,B|C.TXT\r\n0000027 , \\D , E\r\n").ok);
    EXPECT_EQ(list.form, ListForm::Comma);
    ASSERT_EQ(list.rows.RowCount(), 2u);
    EXPECT_EQ(Cell(0, kFileName), "\\A,B|C.TXT");
    EXPECT_EQ(Cell(1, kFileName), "\\D , E");
}

TEST_F(ListFolder, BlankLinesDoNotEndLoading)
{
    const LoadOutcome outcome =
        Load("GAME.ISO-Filelist.txt", "\r\n0000026 , \\A.TXT\r\n\r\n   \r\n0000027 , \\B.TXT\r\n\r\n");
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
    ASSERT_EQ(list.rows.RowCount(), 2u);
    EXPECT_EQ(Cell(1, kFileName), "\\B.TXT");
    EXPECT_EQ(Cell(1, kNumber), "000004");  // where it stands in the file
    EXPECT_EQ(list.unreadLines, 0u);
}

TEST_F(ListFolder, LinesOfAnotherShapeAreCountedAndReported)
{
    const LoadOutcome outcome = Load("GAME-LBA.TXT",
                                     "00000000|00000010|00000000|A\n"
                                     "0000\n"                       // shorter than its columns
                                     "00000010|0000001G|00000000|B\n"  // not a hex digit
                                     "00000020|00000010|00000000|C\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_NE(outcome.text.find(" done ! =>  GAME-LBA.TXT"), std::string::npos);
    EXPECT_NE(outcome.text.find("Code 402b - 2 line(s)"), std::string::npos);
    EXPECT_NE(outcome.text.find("line 2"), std::string::npos);
    EXPECT_EQ(list.rows.RowCount(), 2u);
    EXPECT_EQ(list.unreadLines, 2u);
    EXPECT_EQ(list.firstUnreadLine, 2);

    // A comma line without its name holds no entry either.
    ASSERT_TRUE(Load("GAME.ISO-Filelist.txt", "0000026 , \\A.TXT\r\n0000027 , \r\n0000028 , \\C.TXT\r\n").ok);
    EXPECT_EQ(list.rows.RowCount(), 2u);
    EXPECT_EQ(list.unreadLines, 1u);
}

TEST_F(ListFolder, LongLinesStayWhole)
{
    const std::string name = std::string(5000, 'N') + ".BIN";
    ASSERT_TRUE(Load("GAME-LBA.TXT", "00000000|00000010|00000000|" + name + "\r\n").ok);
    ASSERT_EQ(list.rows.RowCount(), 1u);
    EXPECT_EQ(Cell(0, kFileName), name);
}

} // namespace
} // namespace relinker_test
