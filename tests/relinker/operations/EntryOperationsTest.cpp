/*
 * Runs the commands that act on ticked rows against real files in a test folder. Extract copies
 * each row's range of the image to an entry file below "@" plus the image name; dummy and master
 * commands overwrite those entry files, and inject writes them back into the image. All of them
 * report through a CommandOutcome, and a run that reaches its rows ends with the ticks cleared,
 * even when it stops at a bad row. Tests therefore tick again before each further command. The
 * last tests cover starts that count sectors instead of bytes, including offsets past 4 GiB.
 */
#include "OperationsFixture.h"

#include "BinaryFile.h"
#include "CString.h"
#include "EntryOperations.h"
#include "OperationPaths.h"
#include "RowIcons.h"
#include "TypeScan.h"
#include "Watchdog.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace opstest {
namespace {

// Takes plain numbers and writes them as eight hexadecimal digits, so a start of 5120 stands in
// the list as 00001400.
std::string PipeLine(unsigned start, unsigned size, unsigned lbaPos, const std::string& name)
{
    return FormatString("%08X|%08X|%08X|%s\r\n", start, size, lbaPos, name.c_str()).str();
}

class EntryOperationsTest : public OperationsTest {
protected:
    // The entries cover bytes 0 to 4999, 5120 to 5135 and 8192 to 10239 of a 12000-byte image. The
    // gaps between them let a test notice writes outside a range. The image is not an .iso, so
    // starts count bytes.
    void SetUp() override
    {
        image = PatternBytes(12000);
        MakeImage("GAME.BIN", image);
        MakeList("GAME.BIN-LBA.TXT", PipeLine(0, 5000, 0x10, "A.BIN") + PipeLine(5120, 16, 0x20, "\\DATA\\B.BIN") +
                                         PipeLine(8192, 2048, 0x30, "C.BIN"));
    }
    // The list's name leads to the image: GAME.BIN-LBA.TXT gives GAME.BIN in the same folder.
    std::string ImagePath() const { return DerivedImagePath(list); }

    // The bytes as first written, kept to compare against after a command has changed the file.
    std::string image;
};

TEST_F(EntryOperationsTest, ExtractCopiesTickedEntriesInBlocksAndClearsTheirTicks)
{
    Tick({0, 1});
    // Drops earlier reports so that the exact sequence below belongs to this run. Percent counts
    // blocks and not bytes: after one of three blocks it is 33, while 2048 of 5000 bytes would be
    // 40. The closing 0 resets the bar.
    feedback.percents.clear();
    const CommandOutcome outcome = ExtractTicked(list, ImagePath(), feedback);

    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
    EXPECT_EQ(outcome.text, "Extracting FILES done ! > Folder " + dir.Path() + "@GAME.BIN");
    EXPECT_EQ(kit::ReadFile(EntryFile("A.BIN")), image.substr(0, 5000));
    // The leading backslash of the name is dropped and the inner one becomes a folder, which
    // extract creates.
    EXPECT_EQ(kit::ReadFile(EntryFile("DATA/B.BIN")), image.substr(5120, 16));
    EXPECT_FALSE(FileExists(EntryFile("C.BIN")));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false}));
    // 5000 bytes move as 2048 + 2048 + 904; the 16-byte entry as one block.
    EXPECT_EQ(feedback.percents, (std::vector<int>{33, 66, 100, 100, 0}));
    // Extracting also moves the master: it ends as the last row extracted, so an earlier choice is
    // lost.
    EXPECT_EQ(list.master.number, "000001");
    EXPECT_EQ(list.master.fileName, "\\DATA\\B.BIN");
    EXPECT_EQ(feedback.LastPane(kPaneBytes), "16 bytes");
}

TEST_F(EntryOperationsTest, ExtractRefusesARangePastTheImageEndBeforeWritingIt)
{
    // The commands read the decimal cells, so setting these two is enough to move the entry's
    // range.
    list.rows.SetCellText(2, kDecStartLba, "0000010953");  // 10953 + 1048 ends one byte past 12000
    list.rows.SetCellText(2, kDecFileSize, "0000001048");
    Tick({2});
    const CommandOutcome outcome = ExtractTicked(list, ImagePath(), feedback);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text, " error ! => extracting file size > original size ");
    // The range is checked before the entry file is created, so a refused row leaves no partial
    // file.
    EXPECT_FALSE(FileExists(EntryFile("C.BIN")));
}

TEST_F(EntryOperationsTest, FailuresBeforeTheFirstRowTellWhatIsMissing)
{
    // No image: the ticks stay for another try.
    Tick({1});
    // The image path is passed in apart from the list, so a missing image can be tried while the
    // list stays valid.
    CommandOutcome outcome = ExtractTicked(list, dir.File("NONE.BIN"), feedback);
    EXPECT_EQ(outcome.text, "Code 901 - Open failed on input file " + dir.File("NONE.BIN"));
    outcome = InjectTicked(list, dir.File("NONE.BIN"), feedback);
    EXPECT_EQ(outcome.text, "Code 1001 - Open failed on input file " + dir.File("NONE.BIN"));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));

    // The two failed runs kept this tick, so it has to be cleared by hand to reach the next
    // refusal.
    list.rows.SetTicked(1, false);
    EXPECT_EQ(ExtractTicked(list, ImagePath(), feedback).text,
              " error ! => please enable row check box files for Extracting Files ");
    EXPECT_EQ(ReplaceTickedWithDummy(list, 0, feedback).text,
              " error ! => please enable row check box files for Replace with Dummy Files ");
    EXPECT_EQ(InjectTicked(list, ImagePath(), feedback).text,
              " error ! => please enable row check box files for Replacing Files ");
    EXPECT_EQ(ReplaceTickedWithMaster(list, feedback).text,
              " error ! => please enable row check box files for Replace with Master File ");

    // With no rows at all the advice is to load a list, not to tick one.
    list.rows.DeleteAllRows();
    EXPECT_EQ(ExtractTicked(list, ImagePath(), feedback).text, " error ! => please click the Load button ");
    EXPECT_EQ(ReplaceTickedWithMaster(list, feedback).text, " error ! => please click the Load button ");
}

TEST_F(EntryOperationsTest, NamesThatWouldLeaveTheExtractionFolderAreRefused)
{
    // Two names climb out with "..", one has nothing left once its slash is dropped, and one
    // starts with a drive letter.
    for (const char* name : {"..\\..\\OUT.BIN", "DATA\\..\\..\\OUT.BIN", "/", "C:\\OUT.BIN"}) {
        SCOPED_TRACE(name);
        list.rows.SetCellText(0, kFileName, name);
        // Row 2 is valid and ticked as well, which lets the check on C.BIN show that nothing runs
        // after the bad row.
        Tick({0, 2});
        const CommandOutcome extract = ExtractTicked(list, ImagePath(), feedback);
        EXPECT_EQ(extract.text.rfind("Code 904n - Error the entry name [", 0), 0u) << extract.text;
        Tick({0});
        const CommandOutcome dummy = ReplaceTickedWithDummy(list, 4, feedback);
        EXPECT_EQ(dummy.text.rfind("Code 904n", 0), 0u) << dummy.text;
        // Unlike a missing image, a refused name comes after the rows were started, so the ticks
        // are gone.
        EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false}));
    }
    // These are the places the names aim at: from "@GAME.BIN", the DATA name ends in the list's
    // folder and the first name one folder higher.
    EXPECT_FALSE(FileExists(dir.File("OUT.BIN")));
    EXPECT_FALSE(FileExists(dir.Path() + "../OUT.BIN"));
    EXPECT_FALSE(FileExists(EntryFile("C.BIN")));  // the command stopped at the bad row
}

// Rows whose names are one path lie in the files Extract File gives them,
// numbered in the list file's order even after the view is sorted.
TEST_F(OperationsTest, RowsThatShareAPathReachTheFilesExtractFileWrote)
{
    const std::string image = PatternBytes(8192);
    MakeImage("GAME.BIN", image);
    // "/x" and "x" come to the same path once the slash is dropped, just as the two "a.txt" do.
    // Entries lie 2048 bytes apart, so entry times 2048 is the start.
    MakeList("GAME.BIN-LBA.TXT", PipeLine(0, 16, 0x10, "a.txt") + PipeLine(2048, 16, 0x20, "a.txt") +
                                     PipeLine(4096, 16, 0x30, "/x") + PipeLine(6144, 16, 0x40, "x"));
    // In the order of the list file, the first entry keeps the plain name. A later one gets "~2"
    // before its extension, or at the end when it has none.
    const std::vector<std::string> files = {"a.txt", "a~2.txt", "x", "x~2"};
    // The view is now reversed: row 0 shows entry 3 and row 3 shows entry 0. Numbering by visible
    // row would hand the plain names to the wrong entries.
    list.rows.Sort(kDecStartLba, false);  // the last entry shows first
    Tick({0, 1, 2, 3});
    const CommandOutcome extract = ExtractTicked(list, DerivedImagePath(list), feedback);
    ASSERT_TRUE(extract.ok) << extract.text;
    for (std::size_t entry = 0; entry < files.size(); ++entry)
        EXPECT_EQ(kit::ReadFile(EntryFile(files[entry])), image.substr(entry * 2048, 16)) << files[entry];

    // Inject reads each row's own file back into its range.
    dir.Write("@GAME.BIN/a~2.txt", "second a.txt");
    dir.Write("@GAME.BIN/x", "the /x entry");
    Tick({1, 2});  // rows of "/x" and the second "a.txt" in the sorted view
    const CommandOutcome inject = InjectTicked(list, DerivedImagePath(list), feedback);
    ASSERT_TRUE(inject.ok) << inject.text;
    const std::string injected = kit::ReadFile(DerivedImagePath(list));
    // Both texts have 12 characters, so the 16-byte range ends in four zero bytes.
    EXPECT_EQ(injected.substr(2048, 16), std::string("second a.txt") + std::string(4, '\0'));
    EXPECT_EQ(injected.substr(4096, 16), std::string("the /x entry") + std::string(4, '\0'));
    // The entries that share those paths were not ticked and must keep their bytes; a mix-up of
    // names would show here.
    EXPECT_EQ(injected.substr(0, 16), image.substr(0, 16));
    EXPECT_EQ(injected.substr(6144, 16), image.substr(6144, 16));
}

// A link at the extraction folder or at a sub-folder sends no entry file
// outside it, as Extract File refuses the same links.
TEST_F(EntryOperationsTest, RowCommandsWriteThroughNoLinkAtTheFolderOrASubFolder)
{
    std::filesystem::create_directory(dir.File("outside"));
    const std::string outside = dir.File("outside");
    struct Planted {
        const char* link;  // below the list's folder
        // A row whose entry file would be reached through the link.
        std::size_t row;
    };
    for (const Planted planted : {Planted{"@GAME.BIN", 0}, Planted{"@GAME.BIN/DATA", 1}}) {
        SCOPED_TRACE(planted.link);
        // remove_all deletes a symbolic link itself and does not follow it, so the outside folder
        // survives for the next round.
        std::filesystem::remove_all(dir.File("@GAME.BIN"));
        // The sub-folder's link needs a real parent, while the link at the folder itself needs
        // that name to be free.
        if (std::string(planted.link) != "@GAME.BIN")
            std::filesystem::create_directory(dir.File("@GAME.BIN"));
        ASSERT_EQ(::symlink(outside.c_str(), dir.File(planted.link).c_str()), 0);
        const std::vector<std::pair<const char*, std::function<CommandOutcome()>>> commands = {
            {"extract", [&] { return ExtractTicked(list, ImagePath(), feedback); }},
            {"dummy", [&] { return ReplaceTickedWithDummy(list, 4, feedback); }},
        };
        for (const auto& [name, run] : commands) {
            SCOPED_TRACE(name);
            // Ticked for each command, since the one before may have cleared it.
            list.rows.SetTicked(planted.row, true);
            const CommandOutcome outcome = run();
            EXPECT_FALSE(outcome.ok);
            EXPECT_NE(outcome.text.find("is a symbolic link"), std::string::npos) << outcome.text;
        }
        // The error text alone would not prove it; no file may have been created behind the link
        // either.
        EXPECT_TRUE(std::filesystem::is_empty(outside));
    }
    // The master's copy onto a row below the linked sub-folder.
    dir.Write("@GAME.BIN/C.BIN", "master");
    // The last round left a real "@GAME.BIN" with DATA still linked. The master's own file can be
    // read, so the refusal must come from the target in DATA.
    list.master.number = "000002";
    list.master.fileName = "C.BIN";
    list.rows.SetTicked(1, true);
    const CommandOutcome master = ReplaceTickedWithMaster(list, feedback);
    EXPECT_NE(master.text.find("is a symbolic link"), std::string::npos) << master.text;
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

// What Rebuild File refuses as an entry, and Extract File as its big file,
// the row commands (the type scan too) refuse at once: a FIFO would keep them reading.
TEST_F(EntryOperationsTest, AFifoAtTheImageTheEntryOrTheMasterEndsTheCommandAtOnce)
{
    // Opening a FIFO for reading waits until some process opens it for writing, and here none
    // does. Without the check a command would hang, so the watchdog stands before the first of
    // them.
    const kit::Watchdog watchdog(20);
    const std::string fifo = ": it is a FIFO, not a file";
    ASSERT_EQ(::mkfifo(dir.File("FIFO.BIN").c_str(), 0600), 0);
    Tick({0});
    CommandOutcome outcome = ExtractTicked(list, dir.File("FIFO.BIN"), feedback);
    list.rows.SetTicked(0, true);
    EXPECT_EQ(outcome.text, "Code 901 - Open failed on input file " + dir.File("FIFO.BIN") + fifo);
    outcome = ScanTickedTypes(list, dir.File("FIFO.BIN"), feedback);
    EXPECT_EQ(outcome.text, "Code 901 - Open failed on input file " + dir.File("FIFO.BIN") + fifo);

    // Extract never got as far as creating the folder, so it is made here to hold the FIFO in
    // place of A.BIN.
    std::filesystem::create_directory(dir.File("@GAME.BIN"));
    ASSERT_EQ(::mkfifo(EntryFile("A.BIN").c_str(), 0600), 0);
    // Row 0 is not ticked again: a scan refused at the image keeps the tick, and this call relies
    // on it.
    outcome = InjectTicked(list, ImagePath(), feedback);
    EXPECT_EQ(outcome.text, "Code 1003 Read failed on output file " + EntryFile("A.BIN") + fifo);
    // The entry file is refused before any byte of its range is written.
    EXPECT_EQ(kit::ReadFile(ImagePath()), image);

    // Row 2 is an ordinary target here; what cannot be read is the master's file, the same FIFO at
    // A.BIN.
    list.master.number = "000000";
    list.master.fileName = "A.BIN";
    Tick({2});
    outcome = ReplaceTickedWithMaster(list, feedback);
    EXPECT_EQ(outcome.text, "Code 903r Read failed on input file " + EntryFile("A.BIN") + " (it is a FIFO, not a file)");
}

TEST_F(EntryOperationsTest, AFailedWriteIsReportedAndKeepsTheOldEntryFile)
{
    dir.Write("@GAME.BIN/A.BIN", "edited by the user");
    Tick({0});
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the command can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    rlimit small = saved;
    small.rlim_cur = 4096;  // the 5000-byte entry cannot be written whole
    setrlimit(RLIMIT_FSIZE, &small);
    const CommandOutcome outcome = ExtractTicked(list, ImagePath(), feedback);
    // Put back before any check runs, because the limit holds for every file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text.rfind("Code 903 Write failed on output file " + EntryFile("A.BIN"), 0), 0u)
        << outcome.text;
    // The old file survives because the new bytes do not go straight into it; it is replaced once
    // they are complete.
    EXPECT_EQ(kit::ReadFile(EntryFile("A.BIN")), "edited by the user");
    DIR* folder = opendir(list.ExtractionFolder().c_str());
    ASSERT_NE(folder, nullptr);
    int files = 0;
    // Names that start with a dot are skipped, which leaves out "." and "..".
    while (const dirent* item = readdir(folder))
        files += item->d_name[0] != '.';
    closedir(folder);
    EXPECT_EQ(files, 1);  // no temporary file left beside it
}

TEST_F(EntryOperationsTest, DummyRewritesEntryFilesAsZeroBytes)
{
    dir.Write("@GAME.BIN/A.BIN", "old contents");
    // Zero is a valid size and gives an empty file, not a refusal.
    for (const int bytes : {16, 0}) {
        Tick({0, 2});
        const CommandOutcome outcome = ReplaceTickedWithDummy(list, bytes, feedback);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, "Replace With Dummy FILES done ! > Folder " + dir.Path() + "@GAME.BIN");
        EXPECT_EQ(kit::ReadFile(EntryFile("A.BIN")), std::string(bytes, '\0'));
        // C.BIN did not exist before: the command creates missing entry files as well as rewriting
        // old ones.
        EXPECT_EQ(kit::ReadFile(EntryFile("C.BIN")), std::string(bytes, '\0'));
    }
    // Rows 0 and 2 were rewritten and carry the dummy icon; row 1 was not ticked and keeps the
    // plain one.
    EXPECT_EQ(list.rows.CellImage(0), kIconDummy);
    EXPECT_EQ(list.rows.CellImage(1), kIconPlain);
    EXPECT_EQ(feedback.LastPane(kPaneStatus), "Done Replace Dummy File(s)");
    EXPECT_EQ(ReplaceTickedWithDummy(list, 17, feedback).box, CommandOutcome::Box::Warning);
}

TEST_F(EntryOperationsTest, MasterCopiesSkipTheMasterAndEveryRowNamingItsFile)
{
    // Names the master's file with a leading backslash, so comparing the name texts would miss it.
    // It has to be recognised by path, or the master would be copied onto itself.
    list.rows.AddRow({"000003", "0000000000", "0000005000", "\\A.BIN", "64", "", "BIN"});
    list.master.number = "000000";
    list.master.fileName = "A.BIN";
    const std::string master = PatternBytes(3000, 11);
    dir.Write("@GAME.BIN/A.BIN", master);
    Tick({0, 1, 2, 3});
    const CommandOutcome outcome = ReplaceTickedWithMaster(list, feedback);

    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "Replace With Master FILE done ! > Folder " + dir.Path() + "@GAME.BIN");
    EXPECT_EQ(kit::ReadFile(EntryFile("A.BIN")), master);
    // The copy is not held to the entry's size: this row lists 16 bytes and receives all 3000.
    EXPECT_EQ(kit::ReadFile(EntryFile("DATA/B.BIN")), master);
    EXPECT_EQ(kit::ReadFile(EntryFile("C.BIN")), master);
    // Skipped rows lose their ticks too, in the same way as the rows that received a copy.
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(feedback.LastPane(kPaneBytes), "3000 bytes");

    // The master is read from the extraction folder at the time of the copy, so a name with no
    // file there fails as a read error.
    list.master.fileName = "MISSING.BIN";
    Tick({1});
    EXPECT_EQ(ReplaceTickedWithMaster(list, feedback).text.rfind("Code 903r Read failed on input file", 0), 0u);
}

TEST_F(EntryOperationsTest, InjectWritesInPlaceAndZeroesWhatAShorterFileLeaves)
{
    // Exactly as long as the entry but with another pattern, so the range is filled and can be
    // told from the old image.
    const std::string a = PatternBytes(5000, 99);
    dir.Write("@GAME.BIN/A.BIN", a);
    dir.Write("@GAME.BIN/C.BIN", "short");
    Tick({0, 2});
    const CommandOutcome outcome = InjectTicked(list, ImagePath(), feedback);

    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "Inject File(s) done ! > Folder " + dir.Path() + "@GAME.BIN");
    // Built from the original image and compared in full, so a stray write into a gap or into the
    // unticked entry would show too.
    std::string expected = image;
    expected.replace(0, 5000, a);
    // "short" has 5 bytes, and the other 2043 of the 2048 become zero. Without that, the tail of
    // the old entry would follow the new text.
    expected.replace(8192, 2048, "short" + std::string(2043, '\0'));
    EXPECT_EQ(kit::ReadFile(ImagePath()), expected);
    EXPECT_EQ(list.rows.CellImage(0), kIconInjected);
    EXPECT_EQ(list.rows.CellImage(1), kIconPlain);
    EXPECT_EQ(feedback.LastPane(kPaneStatus), "Injected File(s) done !");
}

TEST_F(EntryOperationsTest, InjectStopsAtALongerFileOrARangePastTheImageEnd)
{
    dir.Write("@GAME.BIN/A.BIN", std::string(5000, 'a'));
    // One byte more than the 2048 the entry has room for, while the file for A.BIN fits exactly.
    dir.Write("@GAME.BIN/C.BIN", std::string(2049, 'c'));
    Tick({0, 2});
    CommandOutcome outcome = InjectTicked(list, ImagePath(), feedback);
    EXPECT_EQ(outcome.text, " error ! => C.BIN Existing file size > original size ");
    std::string expected = image;
    expected.replace(0, 5000, std::string(5000, 'a'));  // rows before the failure stay injected
    EXPECT_EQ(kit::ReadFile(ImagePath()), expected);

    // One byte is short enough, so the range is the only thing left to refuse. It is judged by the
    // entry's 2048 bytes, since 11000 + 1 alone would still fit.
    dir.Write("@GAME.BIN/C.BIN", "c");
    list.rows.SetCellText(2, kDecStartLba, "0000011000");  // 11000 + 2048 > 12000
    Tick({2});
    outcome = InjectTicked(list, ImagePath(), feedback);
    EXPECT_EQ(outcome.text, " error ! => C.BIN injecting range > original image size ");
    // Refused before writing, so the image is still as the first run left it.
    EXPECT_EQ(kit::ReadFile(ImagePath()), expected);
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false}));

    // The start is still past the end, yet the message tells of the missing file: the entry file
    // is looked for before the range is checked.
    list.rows.SetCellText(2, kFileName, "GONE.BIN");
    Tick({2});
    outcome = InjectTicked(list, ImagePath(), feedback);
    EXPECT_EQ(outcome.text, "Code 1003 Read failed on output file " + EntryFile("GONE.BIN"));
}

// Starts count sectors for .iso images (any case) and with the "Sector LBA"
// box; the byte offset is computed in 64 bits.
TEST(EntryOperationsSectorRule, StartsCountSectorsForIsoImagesOrTheBox)
{
    struct Case {
        const char* listName;
        const char* imageName;
        bool box;
        std::uint64_t start;
        // The byte position expected: the start itself, or the start times 2048 when it counts
        // sectors.
        std::uint64_t offset;
    } cases[] = {
        {"GAME.ISO-LSN.TXT", "GAME.ISO", false, 1, 2048},
        {"game.iso-lba.txt", "game.iso", false, 2, 4096},
        {"DATA.BIN-LBA.TXT", "DATA.BIN", false, 1, 1},
        {"DATA.BIN-LBA.TXT", "DATA.BIN", true, 1, 2048},
        {"BIG.ISO-LBA.TXT", "BIG.ISO", false, 3000000, 3000000ull * 2048},  // past 4 GiB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listName);
        RelinkerList list;
        // Nothing is opened in this test. Paths and offsets come from names and cells alone, so
        // the folder need not exist.
        list.folder = "/nowhere/";
        list.listName = c.listName;
        list.sectorLba = c.box;
        list.rows.AddRow({"000000", std::to_string(c.start), "0000000004", "E.BIN"});
        // Cuts the list's ending and keeps the case of the rest, so game.iso-lba.txt gives
        // game.iso and the sector rule has to accept lower case.
        const std::string image = DerivedImagePath(list);
        EXPECT_EQ(image, std::string("/nowhere/") + c.imageName);
        EntryRow entry;
        std::string failure;
        ASSERT_TRUE(ReadEntryRow(list, 0, StartsCountSectors(list, image), entry, failure)) << failure;
        // The last case gives 3000000 * 2048 = 6144000000, which does not fit in 32 bits.
        EXPECT_EQ(entry.offset, c.offset);
    }
}

TEST_F(OperationsTest, ExtractAndInjectReachSectorsPastFourGigabytes)
{
    // A sparse 6 GiB image with an entry at 5 GiB (sector 0x280000).
    const std::uint64_t at = 5ull << 30;
    {
        // The inner scope ends this object's life before the commands open the same path.
        BinaryFile image;
        ASSERT_TRUE(image.CreateExclusive(dir.File("GAME.ISO")));
        // Growing the file this way writes no data, so the 6 GiB take almost no room where the
        // file system supports sparse files.
        ASSERT_TRUE(image.Truncate(6ull << 30));
        ASSERT_TRUE(image.WriteAt(at, "PAST4GIB", 8));
    }
    // Sector 0x280000 times 2048 is 5 GiB. The .ISO name makes the start count sectors, without
    // the box.
    MakeList("GAME.ISO-LSN.TXT", "00280000|00000008|00000000|\\X\\E.BIN\r\n");
    Tick({0});
    ASSERT_TRUE(ExtractTicked(list, DerivedImagePath(list), feedback).ok);
    EXPECT_EQ(kit::ReadFile(dir.File("@GAME.ISO/X/E.BIN")), "PAST4GIB");

    // Eight bytes again, the entry's exact size, so no zero bytes are added.
    dir.Write("@GAME.ISO/X/E.BIN", "injected");
    Tick({0});
    ASSERT_TRUE(InjectTicked(list, DerivedImagePath(list), feedback).ok);
    BinaryFile image;
    ASSERT_TRUE(image.OpenRead(dir.File("GAME.ISO")));
    char bytes[8];
    // Read at the true offset without the commands' help. An offset cut to 32 bits would have
    // landed at 1 GiB, for extract and inject alike, and the old text would still be here.
    ASSERT_TRUE(image.ReadAt(at, bytes, sizeof bytes));
    EXPECT_EQ(std::string(bytes, sizeof bytes), "injected");
}

} // namespace
} // namespace opstest
