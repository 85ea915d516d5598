/*
 * Checks how SaveList turns the rows in memory back into a list file and which files each outcome
 * leaves behind. A test loads a text, changes cells or row order, saves, and reads the folder. The
 * new text goes to a Modified- file first, the old list is then renamed to bak-, and after a
 * success the new text stands under the list's own name. Refusals and failures are checked for the
 * state they leave, above all that the list keeps its bytes. Unchanged rows must come back byte
 * for byte, while changed ones are formatted anew.
 */
#include "ListTestSupport.h"

#include "LbaList.h"
#include "RowOrder.h"
#include "SaveList.h"

#include <cstdio>
#include <ostream>
#include <unistd.h>


namespace relinker_test {
namespace {

// Lines as the list writers of the plug-ins and of Rebuild File make them.
std::string WrittenList(int columns, LbaPosStyle style = LbaPosStyle::Hex)
{
    std::string text;
    // The values sit at the edges of 32 bits: 0, 0x7FFFFFFF, 0x80000000 and 0xFFFFFFFF. A signed
    // or narrowed conversion on the way through the decimal cells would change one of them.
    const std::uint32_t rows[][kMaxListColumns] = {
        {0x00000000, 0x00000800, 0x00000010, 0x54617271, 0x00000000},
        {0x00000800, 0x0001F000, 0x00000020, 0x00000001, 0xFFFFFFFF},
        {0xFFFFF800, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, 0x1234ABCD},
        {0x7FFFFFFF, 0x00000000, 0x7FFFFFFF, 0x00000000, 0x80000000}};
    // Sub-folders, a space, lower case and an empty name each have to survive loading and saving.
    const char* names[] = {"DATA\\A.BIN", "SOUND\\BGM 01.ADX", "file000002_name.wav", ""};
    for (int i = 0; i < 4; ++i)
        AppendLbaListLine(text, rows[i], names[i], columns, style);
    return text;
}

// The disc file list: "%07u , name" per file.
std::string WrittenFileList()
{
    // Seven digits are a minimum width. 261 is padded to 0000261, but 12345678 and 4294967295 run
    // wider and must not be cut.
    return "0000000 , \\SYSTEM.CNF\r\n0000261 , \\DATA\\MOVIE.PSS\r\n9999999 , \\Z\r\n"
           "12345678 , \\BEYOND\\20GB.BIN\r\n4294967295 , \\LAST\r\n";
}

// Dropping each carriage return turns the same list into one with plain line feeds.
std::string WithLf(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

class SaveFixture : public ListFolder {
protected:
    CommandOutcome Save() { return SaveList(list, feedback); }
    // Reads the file on disk, not the rows in memory, so it shows what a save really left there.
    std::string Listed() const { return scratch.Read(list.listName); }
};

struct RoundTripCase {
    // Used as the test's name, because GoogleTest allows no dots or dashes there and list names
    // contain both.
    const char* label;
    const char* listName;
    // Both the input and the expected output.
    std::string bytes;
};
// GoogleTest finds this by argument lookup and prints the list's name in place of a dump of the
// struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.listName; }

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside the one SaveFixture already has.
class RoundTrip : public SaveFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, SavesBackByteForByte)
{
    const RoundTripCase& c = GetParam();
    // The second round reuses the list name, so its backup must hold the line feed text and not
    // what the first round left.
    for (const std::string& bytes : {c.bytes, WithLf(c.bytes)}) {
        ASSERT_TRUE(Load(c.listName, bytes).ok);
        const CommandOutcome outcome = Save();
        ASSERT_TRUE(outcome.ok) << outcome.text;
        EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
        EXPECT_EQ(outcome.text, std::string(" done ! =>  ") + c.listName);
        EXPECT_EQ(Listed(), bytes);
        // A save with nothing changed still makes a backup, equal to the list that was loaded.
        EXPECT_EQ(scratch.Read(std::string("bak-") + c.listName), bytes);
        // After a success the Modified- name is free again, as its text has become the list.
        EXPECT_FALSE(scratch.Exists(std::string("Modified-") + c.listName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, RoundTrip,
    ::testing::Values(RoundTripCase{"two", "GAME.BIN-LBA.TXT", WrittenList(2)},
                      RoundTripCase{"three", "GAME.AFS-LBA.TXT", WrittenList(3)},
                      RoundTripCase{"four", "GAME.ISO-LSN.TXT", WrittenList(4)},
                      RoundTripCase{"five", "GAME.DAT-LIB.TXT", WrittenList(5)},
                      RoundTripCase{"relink", "GAME.AFS-relink-LBA.TXT", WrittenList(3)},
                      RoundTripCase{"layer1", "GAME.ISO-LSN1.TXT", WrittenList(3)},
                      // The writer that prints LbaPos as eight decimal digits.
                      RoundTripCase{"decimalLbaPos", "PACK.HSH-LBA.TXT", WrittenList(3, LbaPosStyle::Decimal)},
                      RoundTripCase{"fileList", "GAME.ISO-Filelist.txt", WrittenFileList()},
                      RoundTripCase{"layer1FileList", "filelistL1.txt", WrittenFileList()},
                      RoundTripCase{"newList", "GAME-LBA.NEW", WrittenList(4)}),
    [](const auto& info) { return std::string(info.param.label); });

// Lists as editors and other tools leave them once came back with a final
// line end added, every line end made the first one's, or lower-case
// hexadecimal made upper-case, although no row was changed.
INSTANTIATE_TEST_SUITE_P(
    AsLeftByHand, RoundTrip,
    ::testing::Values(
        RoundTripCase{"noFinalLineEnd", "GAME-LBA.TXT", "00000000|00000010|00000000|A\r\n00000010|00000020|00000000|B"},
        RoundTripCase{"mixedLineEnds", "GAME-LBA.TXT",
                      "00000000|00000010|00000000|A\r\n00000010|00000020|00000000|B\n00000030|00000020|00000000|C\r\n"},
        RoundTripCase{"lowerCaseHex", "GAME-LBA.TXT", "0000abcd|00000010|0000ff00|A\r\n0000ABCE|00000010|00000000|B\r\n"},
        RoundTripCase{"blankLines", "GAME-LBA.TXT",
                      "\r\n00000000|00000010|00000000|A\r\n\r\n  \r\n00000010|00000020|00000000|B\r\n\r\n"},
        RoundTripCase{"otherLeadingZeros", "GAME.ISO-Filelist.txt", "12 , \\A\r\n00000000013 , \\B\r\n0 , \\C"}),
    [](const auto& info) { return std::string(info.param.label); });

// A changed row is written in the list's own form; the rows around it keep their bytes.
TEST_F(SaveFixture, OnlyChangedRowsAreWrittenAnew)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", "0000abcd|00000010|00000000|A\r\n0000abce|00000010|00000000|B\n"
                                     "0000abcf|00000010|00000000|C")
                    .ok);
    // Cells take decimal text, so 32 is written as 00000020. The rewritten row B also gets
    // upper-case digits, 0000ABCE, while A and C keep their lower case.
    ASSERT_TRUE(list.rows.SetCellText(1, kDecFileSize, "32"));
    // C was the last line and had no line end. Moved to the top it needs one, or it would run into
    // A.
    list.rows.SetSelected(2, true);
    ASSERT_TRUE(RunRowOrder(list.rows, RowOrderCommand::MoveToTop));
    ASSERT_TRUE(Save().ok);
    // C, which had no line end, and the changed B, which ended in a plain line feed, both get the
    // CR LF of the first loaded line.
    EXPECT_EQ(Listed(), "0000abcf|00000010|00000000|C\r\n0000abcd|00000010|00000000|A\r\n"
                        "0000ABCE|00000020|00000000|B\r\n");
}

// A link or a hard link planted at the Modified- name is replaced, never
// written through: the file it points at keeps its bytes.
TEST_F(SaveFixture, ALinkAtTheModifiedNameIsReplacedNotWrittenThrough)
{
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        const std::string outside = scratch.Write("outside.txt", "keep me");
        // link and symlink fail when the name exists, so it is freed first. In the first round
        // there may be nothing to remove, hence the unchecked result.
        std::remove(scratch.File("Modified-GAME-LBA.TXT").c_str());
        const std::string planted = scratch.File("Modified-GAME-LBA.TXT");
        // Both kinds matter. A symbolic link can be told by its type, but a hard link looks like
        // an ordinary file, and opening it for writing would empty outside.txt as well.
        ASSERT_EQ(hard ? ::link(outside.c_str(), planted.c_str()) : ::symlink(outside.c_str(), planted.c_str()), 0);
        ASSERT_TRUE(Load("GAME-LBA.TXT", "00000000|00000010|00000000|A\r\n").ok);
        list.rows.SetCellText(0, kDecFileSize, "32");
        ASSERT_TRUE(Save().ok);
        EXPECT_EQ(Listed(), "00000000|00000020|00000000|A\r\n");
        EXPECT_EQ(scratch.Read("outside.txt"), "keep me");
    }
}

TEST_F(SaveFixture, SavingTwiceKeepsOneBackupOfTheStateBefore)
{
    ASSERT_TRUE(Load("GAME.ISO-Filelist.txt", "0000026 , \\A\r\n0000027 , \\B\r\n").ok);
    // Unpadded input is fine: 30 is written as 0000030 in this list's seven-digit form.
    list.rows.SetCellText(0, kDecStartLba, "30");
    ASSERT_TRUE(Save().ok);
    list.rows.SetCellText(1, kDecStartLba, "31");
    ASSERT_TRUE(Save().ok);
    EXPECT_EQ(Listed(), "0000030 , \\A\r\n0000031 , \\B\r\n");
    // The second save replaces the first backup. It holds the list between the two saves: 30 from
    // the first change, still 27 in the row changed later.
    EXPECT_EQ(scratch.Read("bak-GAME.ISO-Filelist.txt"), "0000030 , \\A\r\n0000027 , \\B\r\n");
    EXPECT_EQ(feedback.panes[kPaneStatus], "Done Save File");
    EXPECT_EQ(feedback.panes[kPanePercent], "0%");
}

TEST_F(SaveFixture, WritesRowsInTheirNewOrderWithoutNumbers)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", "00000000|00000010|00000000|A\r\n00000010|00000010|00000000|B\r\n"
                                     "00000020|00000010|00000000|C\r\n")
                    .ok);
    list.rows.SetSelected(2, true);
    ASSERT_TRUE(RunRowOrder(list.rows, RowOrderCommand::MoveToTop));
    ASSERT_TRUE(Save().ok);
    // The lines follow the order of the rows, and the Number cell, still 000002 for C, is not
    // written.
    EXPECT_EQ(Listed(), "00000020|00000010|00000000|C\r\n00000000|00000010|00000000|A\r\n"
                        "00000010|00000010|00000000|B\r\n");
}

TEST_F(SaveFixture, SignedAndWideValuesFollowTheirColumns)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", WrittenList(5)).ok);
    // This column is signed, so -1 becomes FFFFFFFF. The empty FileID is written as zero, and the
    // hash is unsigned, so 4294967295 is its largest value.
    list.rows.SetCellText(0, kLbaPos, "-1");
    list.rows.SetCellText(0, kFileID, "");
    list.rows.SetCellText(0, kHashStringDec, "4294967295");
    ASSERT_TRUE(Save().ok);
    // Five columns of eight digits and a bar make 45 characters; the 46th is the D that starts the
    // name.
    EXPECT_EQ(Listed().substr(0, 46), "00000000|00000800|FFFFFFFF|00000000|FFFFFFFF|D");
}

struct BadValueCase {
    int column;
    const char* text;
};
void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.text; }

class SaveBadValues : public SaveFixture, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(SaveBadValues, AreRefusedWithoutTouchingTheList)
{
    const std::string before = WrittenList(5);
    ASSERT_TRUE(Load("GAME-LBA.TXT", before).ok);
    // One bad cell in row 1 is enough to refuse the save, though the other rows are valid.
    list.rows.SetCellText(1, GetParam().column, GetParam().text);
    const CommandOutcome outcome = Save();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    // Finding the text at position 0 makes this a test of the beginning; what follows depends on
    // the column. The row is given by its zero-based Number.
    EXPECT_EQ(outcome.text.rfind("Code 504 - Row 000001: ", 0), 0u) << outcome.text;
    // Values are checked before any file is changed, so neither a Modified- file nor a backup may
    // appear.
    EXPECT_EQ(Listed(), before);
    EXPECT_FALSE(scratch.Exists("Modified-GAME-LBA.TXT"));
    EXPECT_FALSE(scratch.Exists("bak-GAME-LBA.TXT"));
}

// The first value is 2^32, one above the largest unsigned, and the third is one below the smallest
// signed 32-bit number. The 23-digit value does not fit 64 bits either. "12a" and " 5" would pass
// a strtoul call that ignores where parsing stopped, so they hold the parser to digits alone.
INSTANTIATE_TEST_SUITE_P(Table, SaveBadValues,
                         ::testing::Values(BadValueCase{kDecStartLba, "4294967296"},
                                           BadValueCase{kDecFileSize, "99999999999999999999999"},
                                           BadValueCase{kLbaPos, "-2147483649"}, BadValueCase{kFileID, "12a"},
                                           BadValueCase{kHashStringDec, " 5"}));

TEST_F(SaveFixture, AnEmptyListAsksForLoadAndKeepsAnEarlierModifiedFile)
{
    // Nothing is loaded, so folder and name are set by hand; the missing rows are then the reason
    // for the refusal.
    list.folder = scratch.Path();
    list.listName = "GAME-LBA.TXT";
    scratch.Write("Modified-GAME-LBA.TXT", "00000001|00000002|EDITED.BIN\r\n");
    const CommandOutcome outcome = Save();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, " error ! => please click the Load button ");
    // This refusal comes before the Modified- file is opened, which would have emptied it.
    EXPECT_EQ(scratch.Read("Modified-GAME-LBA.TXT"), "00000001|00000002|EDITED.BIN\r\n");
}

TEST_F(SaveFixture, TooManyColumnsDeleteTheModifiedFile)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", WrittenList(3)).ok);
    // Set by hand, one above the five columns the widest list here has. The save must end with no
    // Modified- file and with the list untouched.
    list.columnCount = 6;
    const CommandOutcome outcome = Save();
    EXPECT_EQ(outcome.text, " error ! => text format too large ");
    EXPECT_FALSE(scratch.Exists("Modified-GAME-LBA.TXT"));
    EXPECT_EQ(Listed(), WrittenList(3));
}

TEST_F(SaveFixture, AListNotFullyReadIsNeverSaved)
{
    const std::string before = "00000000|00000010|00000000|A\r\nbroken\r\n00000020|00000010|00000000|C\r\n";
    // Loading succeeds even though the middle line cannot be read: two rows come from three lines.
    // Saving those two would drop the third line from the file for good.
    ASSERT_TRUE(Load("GAME-LBA.TXT", before).ok);
    ASSERT_EQ(list.rows.RowCount(), 2u);
    const CommandOutcome outcome = Save();
    EXPECT_FALSE(outcome.ok);
    // Lines are counted from 1 here, unlike the zero-based row numbers.
    EXPECT_NE(outcome.text.find("was not fully read (line 2"), std::string::npos) << outcome.text;
    EXPECT_EQ(Listed(), before);
    EXPECT_FALSE(scratch.Exists("Modified-GAME-LBA.TXT"));
}

TEST_F(SaveFixture, AnUnwritableFolderFailsBeforeAnything)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", WrittenList(3)).ok);
    // The folder changes after loading, so the rows are good and opening the Modified- file is the
    // step that fails.
    list.folder = scratch.Path() + "gone/";
    const CommandOutcome outcome = Save();
    EXPECT_EQ(outcome.text, "Code 501 - Error Opening " + scratch.Path() + "gone/Modified-GAME-LBA.TXT");
}

TEST_F(SaveFixture, AFailedBackupKeepsTheListAndReportsNoSuccess)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", WrittenList(3)).ok);
    list.rows.SetCellText(0, kDecStartLba, "1");
    // A non-empty folder under the backup's name can be neither replaced nor removed.
    scratch.Write("bak-GAME-LBA.TXT/keep", "x");
    const CommandOutcome outcome = Save();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text.rfind("Code 502 - Error Renaming " + scratch.File("GAME-LBA.TXT") + " to " +
                                     scratch.File("bak-GAME-LBA.TXT"),
                                 0),
              0u)
        << outcome.text;
    // The new text is complete before the list is renamed. When that rename fails, the old list is
    // still in place and the edit is kept beside it.
    EXPECT_EQ(Listed(), WrittenList(3));
    // The first nine characters are the changed start and its bar, which proves that the edit
    // reached the file.
    EXPECT_EQ(scratch.Read("Modified-GAME-LBA.TXT").substr(0, 9), "00000001|");
}

TEST_F(SaveFixture, AListGoneSinceLoadIsWrittenAgain)
{
    ASSERT_TRUE(Load("GAME-LBA.TXT", WrittenList(3)).ok);
    // The rows live in memory, so a save does not need the old file. It also has nothing to
    // rename, so no backup may appear.
    std::remove(scratch.File("GAME-LBA.TXT").c_str());
    ASSERT_TRUE(Save().ok);
    EXPECT_EQ(Listed(), WrittenList(3));
    EXPECT_FALSE(scratch.Exists("bak-GAME-LBA.TXT"));
}

} // namespace
} // namespace relinker_test
