// The four steps without a window, on the probe plug-in, whose alignment each
// test chooses.
#include "ProbeFixture.h"

#include "BinaryFile.h"
#include "ErrorCodeRecord.h"
#include "FixtureBytes.h"
#include "PaddingMarker.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"
#include "Watchdog.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using fixture::MakeProbe;
using fixture::ProbeEntry;

namespace {

// Runs the four steps on small archives built by MakeProbe and checks the files, logs, message
// texts and results they leave. The steps pass their work on through the folder: Extract LBA
// writes the list and the .tqx index, Extract File fills the @ folder from them, Rebuild File
// writes the NEW- file and the relink list, and Rebuild LBA patches the NEW- file's table and
// removes the index. Many tests damage one of these files between two steps and expect a refusal
// that leaves earlier results as they were. Each fixture test has its own scratch folder, but the
// alignment is set through an environment variable that the whole process shares.
const std::string kProbe = std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx";

class FourSteps : public ::testing::Test {
protected:
    void SetAlignment(int padding) { ::setenv("KELVO_TEST_PADDING", std::to_string(padding).c_str(), 1); }
    // The variable outlives the test object, so it is removed here; otherwise the next test would
    // inherit this alignment.
    void TearDown() override { ::unsetenv("KELVO_TEST_PADDING"); }

    kit::StepRunner Runner(const std::string& name = "GAME.PRB") { return kit::StepRunner(kProbe, dir.Path(), name); }

    kit::ScratchFolder dir;
};

// While it lives, a write that would make a file larger than the limit fails
// instead of filling the disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, because a process without privileges
    // could not raise the hard limit again. The limit counts for the whole process, so the object
    // should live no longer than the step under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Once it is ignored, the write returns an error
        // instead, which the steps report as "File too large".
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal is put back after the limit, so its default action is not in force while the
        // low limit still holds.
        std::signal(SIGXFSZ, m_savedSignal);
    }

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

// The pattern repeats every 251 bytes, which does not divide a sector: 2048 is 8 times 251 plus
// 40. Data copied from one sector too early or too late therefore differs from what is expected.
std::string Data(std::size_t size, char seed)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(seed + i * 7 % 251);
    return data;
}

} // namespace

TEST_F(FourSteps, ExtractLbaSortsStartWordsAndReadsBackPaddingAndColumns)
{
    SetAlignment(16);
    // The starts are out of order and 0x500 occurs twice, so the index must be sorted and must
    // keep duplicates.
    dir.Write("GAME.PRB", MakeProbe({{0x500, 1, 0, 0, "a"}, {0x300, 1, 0, 0, "b"}, {0x500, 1, 0, 0, "c"}, {0x100, 1, 0, 0, "d"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    const std::string index = dir.Read("GAME.PRB.tqx");
    // An index record takes 12 bytes, the start word and then eight bytes of filler, so four
    // entries make 48.
    ASSERT_EQ(index.size(), 48u);
    for (std::uint32_t k = 0, expected[] = {0x100, 0x300, 0x500, 0x500}; k < 4; ++k) {
        EXPECT_EQ(kit::LoadU32LE(index, 12 * k), expected[k]);
        EXPECT_EQ(index.substr(12 * k + 4, 8), "TarqTarq");
    }
    // The step writes the plug-in's alignment and column count back into the inputs, where the
    // later steps find them.
    EXPECT_EQ(runner.inputs.padding, 16);
    EXPECT_EQ(runner.inputs.listColumns, 5);
    EXPECT_EQ(runner.feedback.panes[StatusPane::Padded], "16");
    EXPECT_EQ(runner.feedback.panes[StatusPane::PosSet], "5");
    EXPECT_TRUE(runner.feedback.Logged(" - [1. Extract LBA] "));
    EXPECT_TRUE(runner.feedback.Logged(" - Plugin Selected : probe.kvx"));
}

TEST_F(FourSteps, ExtractLbaFailures)
{
    dir.Write("EMPTY.PRB", MakeProbe({}));
    auto empty = Runner("EMPTY.PRB");
    // An archive without entries gives an index without records, which counts as a failure and not
    // as an empty success.
    EXPECT_EQ(empty.ExtractLba().message, "Code mod 1 - Error!!! invalid size " + dir.File("EMPTY.PRB.tqx"));

    auto missing = Runner("MISSING.PRB");
    const StepResult result = missing.ExtractLba();
    // A failure reported by the plug-in locks the step buttons, while a plug-in that cannot be
    // loaded gives PluginUnusable further down.
    EXPECT_EQ(result.after, AfterStep::StepButtonsLocked);
    EXPECT_EQ(result.message, "Code 101 - Error Opening " + dir.File("MISSING.PRB"));
    ASSERT_EQ(missing.feedback.boxes.size(), 1u);
    EXPECT_EQ(missing.feedback.boxes[0].second, BoxIcon::Warning);
    EXPECT_EQ(ReadErrorCodeRecord()->flag, 0) << "the flag goes back to 0 once reported";
    EXPECT_FALSE(missing.feedback.Logged("Extracting LBA done "));

    auto broken = Runner();
    // The file exists but is no module, so loading it fails before any plug-in code can run.
    broken.inputs.pluginPath = dir.Write("broken.kvx", "not a module");
    ::chmod(broken.inputs.pluginPath.c_str(), 0644);
    const StepResult unusable = broken.ExtractLba();
    EXPECT_EQ(unusable.after, AfterStep::PluginUnusable);
    EXPECT_EQ(unusable.message.Left(48), "LoadLibrary failed 11. \nExtracting LBA Error cod");
}

TEST_F(FourSteps, ExtractFileCopiesEveryEntryWithItsExactSize)
{
    std::vector<ProbeEntry> entries;
    std::uint32_t start = 0x800;
    // Nothing, one byte, exactly one sector, one byte more than a sector, and two sectors: the
    // sizes at which rounding to sectors would show.
    const std::uint32_t sizes[] = {0, 1, 2048, 2049, 4096};
    for (std::uint32_t i = 0; i < 5; ++i) {
        entries.push_back({start, sizes[i], 0, 0, "dir1\\dir2\\e" + std::to_string(i) + ".bin", Data(sizes[i], 'a' + i)});
        start += 0x2000;
    }
    // Five steps of 0x2000 from 0x800 put start at 0xA800, so this entry lies behind all the
    // others and its data ends the file.
    entries.push_back({0xA800, 8, 0, 0, "tail past the end", "12345"}); // only 5 bytes exist
    dir.Write("GAME.PRB", MakeProbe(entries));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done) << runner.feedback.boxes.at(0).first;
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(dir.Read("@GAME.PRB/dir1/dir2/e" + std::to_string(i) + ".bin") == entries[i].data) << i;
    // The length 8 is given because the expected text ends in three zero bytes, which a plain
    // literal would drop.
    EXPECT_EQ(dir.Read("@GAME.PRB/tail past the end"), std::string("12345\0\0\0", 8));
    EXPECT_TRUE(runner.feedback.Logged(" - Location: All in " + dir.Path() + "@GAME.PRB"));
}

// Lines past the index's count were once dropped without a word: the list
// does not match its index then.
TEST_F(FourSteps, ExtractFileRefusesALineAfterTheIndexCount)
{
    dir.Write("GAME.PRB", MakeProbe({{0x100, 4, 0, 0, "a", "AAAA"}, {0x200, 4, 0, 0, "b", "BBBB"}, {0x300, 4, 0, 0, "c", "CCCC"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ::truncate(dir.File("GAME.PRB.tqx").c_str(), 24);
    // The index was cut to 24 bytes, which is two records of 12, so the third line of the
    // untouched list is one too many.
    EXPECT_EQ(runner.ExtractFile().message.str().rfind("Code 203L - Error!!! line 3 of " + dir.File("GAME.PRB-LBA.TXT") +
                                                           ": the index counts 2 entries, but the list goes on", 0),
              0u);
    EXPECT_FALSE(dir.Exists("@GAME.PRB"));
}

TEST_F(FourSteps, ExtractFileRefusesBadListsAndNamesThatLeaveTheFolder)
{
    dir.Write("GAME.PRB", MakeProbe({{0x100, 4, 0, 0, "a", "AAAA"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    // The first list has six number columns where the plug-in has five, the second has no lines,
    // and the last two have names that climb out of the folder or start at a drive.
    const struct {
        std::string list, expected;
    } cases[] = {
        {"00000100|00000004|00000008|00000000|00000000|00000000|a\r\n", "Code 203B - Error invalid text format "},
        {"", "Code 203ab - Error!!! No data "},
        {"00000100|00000004|00000008|00000000|00000000|..\\..\\escaped\r\n", "Code 204n - Error!!! the entry name [..\\..\\escaped]"},
        {"00000100|00000004|00000008|00000000|00000000|C:\\escaped\r\n", "Code 204n - Error!!! the entry name [C:\\escaped]"},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.PRB-LBA.TXT", c.list);
        const StepResult result = runner.ExtractFile();
        EXPECT_EQ(result.message.Left(static_cast<int>(c.expected.size())), c.expected.c_str());
    }
    EXPECT_FALSE(dir.Exists("escaped"));
    // Two levels up from @GAME.PRB is the folder that holds the scratch folder, so an entry that
    // got out would lie there.
    EXPECT_FALSE(kit::ScratchFolder().Exists("../escaped"));
}

// A damaged size once had Extract File write gigabytes of zeros. Every entry
// is checked before anything is written; a tail within the padding unit is
// still zero-filled.
TEST_F(FourSteps, ExtractFileRefusesEntriesTheBigFileDoesNotHold)
{
    // Should the size check ever let the huge entry through, the write stops at 16 MiB instead of
    // filling the disk with 2 GiB.
    const FileSizeLimit limit(16 << 20);
    // The file is 4096 bytes long. An entry may start at its end but not after it, and may run
    // past it by at most the padding unit: 3840 + 2304 ends 2048 bytes past, which is allowed for
    // 2048, and one byte more is refused. With padding 0 no overrun is allowed, and an entry of
    // size 0 passes wherever it starts.
    const struct {
        int padding;
        ProbeEntry entry;
        std::string expected; // empty: extracted, zero-filled past the end
    } cases[] = {
        {2048, {0x1001, 1, 0, 0, "far"}, "Code 205 - Error!!! entry 1 [far] starts at byte 4097, past the end of "},
        {2048, {0x1000, 1, 0, 0, "at the end"}, ""},
        {2048, {0x5000, 0, 0, 0, "empty"}, ""},
        {2048, {0x800, 0x7FFFFFFF, 0, 0, "huge"},
         "Code 205a - Error!!! entry 1 [huge] (2147483647 bytes from byte 2048) reaches 2147481599 bytes past the end of "},
        {2048, {0xF00, 0x900, 0, 0, "tail"}, ""},
        {2048, {0xF00, 0x901, 0, 0, "tail"}, "Code 205a - Error!!! entry 1 [tail] (2305 bytes from byte 3840) reaches 2049 bytes"},
        {16, {0xFF0, 0x20, 0, 0, "tail"}, ""},
        {16, {0xFF0, 0x21, 0, 0, "tail"}, "Code 205a - Error!!! entry 1 [tail] (33 bytes from byte 4080) reaches 17 bytes"},
        {0, {0xFFF, 2, 0, 0, "tail"}, "Code 205a - Error!!! entry 1 [tail] (2 bytes from byte 4095) reaches 1 bytes"},
        {1, {2, 1, 0, 0, "sector"}, ""},
        {1, {3, 1, 0, 0, "sector"}, "Code 205 - Error!!! entry 1 [sector] starts at byte 6144, past the end of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.name + " at " + std::to_string(c.entry.start) + ", padding " + std::to_string(c.padding));
        SetAlignment(c.padding);
        kit::ScratchFolder folder;
        // With padding 1 the start words count sectors, so the word 1 and the word 0x800 both
        // place the first entry at byte 2048.
        const std::uint32_t first = c.padding == 1 ? 1 : 0x800;
        // The good entry stands first, so the tested one is "entry 1" in the messages, which count
        // from 0 here.
        folder.Write("GAME.PRB", MakeProbe({{first, 4, 0, 0, "first", "1234"}, c.entry}, false, 0x1000, c.padding == 1 ? 2048 : 1));
        kit::StepRunner runner(kProbe, folder.Path(), "GAME.PRB");
        ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
        const StepResult result = runner.ExtractFile();
        if (c.expected.empty()) {
            ASSERT_EQ(result.after, AfterStep::Done) << result.message.str();
            // The size is compared with the listed one, so an entry that runs past the end must
            // have been filled up and not cut.
            EXPECT_EQ(folder.Read("@GAME.PRB/" + c.entry.name).size(), c.entry.size);
            continue;
        }
        EXPECT_EQ(result.after, AfterStep::Failed);
        EXPECT_EQ(result.message.Left(static_cast<int>(c.expected.size())), c.expected.c_str());
        EXPECT_NE(result.message.Find(folder.File("GAME.PRB").c_str()), -1) << "the message names the big file";
        EXPECT_NE(result.message.Find("Nothing was extracted."), -1);
        EXPECT_FALSE(folder.Exists("@GAME.PRB")) << "nothing is written, not even the good first entry";
    }
}

TEST_F(FourSteps, ExtractFileChecksEachEntryAgainstItsPartFile)
{
    // The 1 in the last record sends p1 to part file 1. There it starts at byte 16 and would end
    // at 4112, which is 4086 bytes past the end of the 26-byte file.
    dir.Write("DATA0.BIN", MakeProbe({{0x200, 3, 0, 0, "p0a", "abc"}, {0x10, 0x1000, 1, 0, "p1"}}, true, 0x400));
    dir.Write("data1.bin", "0123456789ABCDEF0123456789");
    auto runner = Runner("DATA0.BIN");
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    EXPECT_EQ(runner.ExtractFile().message, "Code 205a - Error!!! entry 1 [p1] (4096 bytes from byte 16) reaches 4086 bytes "
                                            "past the end of " + dir.File("data1.bin") + " (26 bytes). The list does not "
                                            "match this file: its table is damaged or belongs to another file. Nothing "
                                            "was extracted.");
    EXPECT_FALSE(dir.Exists("@DATA0.BIN"));
}

TEST_F(FourSteps, RebuildFileRefusesAHeadTheBigFileDoesNotHold)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}}, false, 0x1000));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    BinaryFile index;
    ASSERT_TRUE(index.OpenReadWrite(dir.File("GAME.PRB.tqx")));
    // Writes the little-endian word 0x1001 over the first start in the index. Rebuild File takes
    // the head's length from that word, so it asks for 4097 bytes of a file that has 4096.
    ASSERT_TRUE(index.WriteAt(0, "\x01\x10\x00\x00", 4));
    ASSERT_TRUE(index.Close());
    EXPECT_EQ(runner.RebuildFile().message, "Code 308 - Error!!! " + dir.File("GAME.PRB") +
                                                " is shorter than the head the index asks for (4097 bytes)");
    EXPECT_FALSE(dir.Exists("NEW-GAME.PRB"));
}

TEST_F(FourSteps, ExtractFileOfAMultiPartArchive)
{
    // The column after the size chooses the part file, and the start counts from that part's own
    // beginning: byte 16 of data1.bin is its second "0", and byte 2 of DATA10.BIN is "y".
    dir.Write("DATA0.BIN", MakeProbe({{0x200, 3, 0, 0, "p0a", "abc"}, {0x300, 2, 0, 0, "p0b", "de"}, {0x10, 4, 1, 0, "p1", ""},
                                      {0x2, 2, 10, 0, "p10", ""}}, true, 0x400));
    dir.Write("data1.bin", "0123456789ABCDEF0123456789");
    dir.Write("DATA10.BIN", "wxyz");
    auto runner = Runner("DATA0.BIN");
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done) << runner.feedback.boxes.at(0).first;
    EXPECT_EQ(dir.Read("@DATA0.BIN/p0a"), "abc");
    EXPECT_EQ(dir.Read("@DATA0.BIN/p0b"), "de");
    // Each part gets an extraction folder of its own, named as the part file is spelled on disk.
    EXPECT_EQ(dir.Read("@data1.bin/p1"), "0123") << "the part file is found whatever its case";
    EXPECT_EQ(dir.Read("@DATA10.BIN/p10"), "yz") << "part 10 is named by its decimal number";
}

TEST_F(FourSteps, ExtractFileAbortsInEitherPass)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 5000, 0, 0, "a", Data(5000, 'x')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    // With 0 the very first check stops the step, while the entries are still being looked over;
    // the "1a" marks that pass.
    runner.feedback.abortAfter = 0;
    EXPECT_EQ(runner.ExtractFile().message, "Code Terminated 1a !!! Extracting File(s) Terminated ");
    // The counter runs on from one step to the next, so it is reset. A limit of 1 then lets the
    // first pass check its only entry and stops in the copying pass.
    runner.feedback.abortChecks = 0;
    runner.feedback.abortAfter = 1;
    EXPECT_EQ(runner.ExtractFile().message, "Code Terminated 1 !!! Extracting File(s) Terminated ");
}

// Entries are copied a few MiB at a time: an abort inside a large entry stops
// at the next chunk and tells whether more than a sector was left.
TEST_F(FourSteps, AnAbortInsideALargeEntryStopsBetweenChunks)
{
    constexpr std::uint32_t kChunk = 4u << 20;
    // After one chunk of 4 MiB, 3000 or 1000 bytes are left. More than the 2048 bytes of a sector
    // gives the texts numbered 1 and 3, and less gives those numbered 2 and 4.
    const struct {
        std::uint32_t size;
        std::string extractStop, rebuildStop;
    } cases[] = {
        {kChunk + 3000, "Code Terminated 1 !!! Extracting File(s) Terminated ", "Code Terminated 3 !!! Rebuilding File(s) Terminated "},
        {kChunk + 1000, "Code Terminated 2 !!! Extracting File(s) Terminated ", "Code Terminated 4 !!! Rebuilding File(s) Terminated "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        kit::ScratchFolder folder;
        folder.Write("GAME.PRB", MakeProbe({{0x800, c.size, 0, 0, "big", Data(c.size, 'b')}}));
        kit::StepRunner runner(kProbe, folder.Path(), "GAME.PRB");
        ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
        // One check per entry in the first pass, then one before each chunk.
        runner.feedback.abortAfter = 2;
        EXPECT_EQ(runner.ExtractFile().message, c.extractStop);
        EXPECT_FALSE(folder.Exists("@GAME.PRB/big")) << "a stopped entry is not left cut short";

        runner.feedback.abortChecks = 0;
        // A limit this high is not reached, so the whole entry is extracted and Rebuild File has
        // something to read.
        runner.feedback.abortAfter = 1L << 60;
        ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
        runner.feedback.abortChecks = 0;
        runner.feedback.abortAfter = 2;
        EXPECT_EQ(runner.RebuildFile().message, c.rebuildStop);
        EXPECT_FALSE(folder.Exists("NEW-GAME.PRB"));
    }
}

// The kernel's copy and the buffered one fail with the same texts.
TEST_F(FourSteps, AFullDiskIsReportedAsAFailedWrite)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 300000, 0, 0, "big", Data(300000, 'f')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    // Set only after a good extraction, so a complete entry of 300000 bytes is there when the
    // second extraction fails at 200000.
    const FileSizeLimit limit(200000);
    EXPECT_EQ(runner.ExtractFile().message, "Code 204w - Error!!! Writing [big]: File too large");
    // The failed run must not have opened the old file for writing in place, because that would
    // have cut it short.
    EXPECT_EQ(dir.Read("@GAME.PRB/big").size(), 300000u) << "the complete entry of the run before stays";
    EXPECT_EQ(runner.RebuildFile().message,
              "Code 304w - Error!!! Writing [" + dir.File("NEW-GAME.PRB") + "]: File too large");
}

TEST_F(FourSteps, SectorStartsReachBeyondFourGiB)
{
    SetAlignment(2);
    kit::FixtureBytes table;
    // With this alignment start words count sectors: 0x00200000 times 2048 is 0x100000000, exactly
    // 4 GiB.
    table.Raw(MakeProbe({{0x00200000, 4, 0, 0, "far"}}));
    const std::string path = dir.Write("BIG.PRB", table.Bytes());
    // Growing the file with truncate leaves a hole on file systems that support it, so the test
    // need not write 4 GiB.
    ASSERT_EQ(::truncate(path.c_str(), 0x100000000LL + 4096), 0);
    {
        BinaryFile file;
        ASSERT_TRUE(file.OpenReadWrite(path));
        // The data lies just where a 32-bit offset would wrap to 0, in which case the step would
        // extract the start of the table instead of "FAR!".
        ASSERT_TRUE(file.WriteAt(0x100000000ULL, "FAR!", 4));
    }
    auto runner = Runner("BIG.PRB");
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    EXPECT_EQ(dir.Read("@BIG.PRB/far"), "FAR!");
}

TEST_F(FourSteps, RebuildFileAlignsFromTheHeadAndWritesTheRelinkList)
{
    // Sizes are rounded up, not positions. With 16 and a head of 0x804 bytes, sizes 1 and 17 take
    // 16 and 32 bytes, so the starts are 0x804, 0x814 and 0x834, none of them a multiple of 16.
    // With 1 the starts count sectors, and with 0 the entries follow each other without a gap.
    struct Case {
        int padding;
        std::uint32_t firstStart;
        std::vector<std::uint32_t> sizes, expectedStarts;
        std::uint64_t expectedLength;
    } cases[] = {
        {2048, 0x800, {1, 2048, 2049}, {0x800, 0x1000, 0x1800}, 0x2800},
        {1, 1, {1, 2048, 2049}, {1, 2, 3}, 0x2800},
        {0, 0x800, {1, 2048, 2049}, {0x800, 0x801, 0x1001}, 0x1802},
        {16, 0x804, {1, 17, 3}, {0x804, 0x814, 0x834}, 0x844},
        {32768, 0x800, {1}, {0x800}, 0x8800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        SetAlignment(c.padding);
        kit::ScratchFolder folder;
        std::vector<ProbeEntry> entries;
        const std::uint64_t unit = c.padding == 1 ? 2048 : 1;
        std::uint32_t start = c.firstStart;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // The percent sign in the name would garble the relink list if a step used the name as
            // a format string.
            entries.push_back({start, c.sizes[i], 0, 0, "e%" + std::to_string(i), Data(c.sizes[i], 'k')});
            // The original leaves wide gaps between entries, so its layout differs from the
            // rebuilt one and copied starts would be noticed. With sectors, 65537 bytes come to a
            // step of 32.
            start += static_cast<std::uint32_t>((c.sizes[i] + 0x10000) / unit);
        }
        folder.Write("GAME.PRB", MakeProbe(entries, false, (start + 1) * unit, unit));
        kit::StepRunner runner(kProbe, folder.Path(), "GAME.PRB");
        ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
        ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
        ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done) << runner.feedback.boxes.at(0).first;

        const std::string rebuilt = folder.Read("NEW-GAME.PRB");
        EXPECT_EQ(rebuilt.size(), c.expectedLength);
        std::string relink;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // The third column is the place of the entry's record in the probe's table, which
            // begins after 8 bytes and has 48 bytes per record: 8, 56, 104.
            relink += FormatString("%08X|%08X|%08X|00000000|00000000|e%%%zu\r\n", c.expectedStarts[i], c.sizes[i],
                                   static_cast<unsigned>(8 + 48 * i), i).str();
            const std::uint64_t at = c.expectedStarts[i] * unit;
            EXPECT_TRUE(rebuilt.substr(at, c.sizes[i]) == entries[i].data) << i;
        }
        EXPECT_EQ(folder.Read("GAME.PRB-relink-LBA.TXT"), relink);
        EXPECT_TRUE(rebuilt.substr(0, c.firstStart * unit) == folder.Read("GAME.PRB").substr(0, c.firstStart * unit))
            << "the head is the original's";
        if (c.padding == 32768) {
            // The single byte at 0x800 leaves 32767 bytes of its unit to fill, and these must hold
            // the padding pattern.
            EXPECT_TRUE(rebuilt.substr(0x801, 32767) == PaddingBytes(32767));
        }
    }
}

TEST_F(FourSteps, RebuildFileTwiceGivesTheSameFileAndFailuresKeepTheEarlierOne)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 10, 0, 0, "a", Data(10, 'a')}, {0x1000, 20, 0, 0, "b", Data(20, 'b')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    const std::string first = dir.Read("NEW-GAME.PRB"), relink = dir.Read("GAME.PRB-relink-LBA.TXT");
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == first);

    ::unlink(dir.File("@GAME.PRB/b").c_str());
    // A missing entry file stops the rebuild without touching the NEW- file or the relink list of
    // the run before.
    EXPECT_EQ(runner.RebuildFile().message, "Code 306 - Error Opening [b]: No such file or directory");
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == first);
    EXPECT_EQ(dir.Read("GAME.PRB-relink-LBA.TXT"), relink);

    // Sets the limit to the checks already made, so the next check, the first one of this rebuild,
    // aborts.
    runner.feedback.abortAfter = runner.feedback.abortChecks;
    EXPECT_EQ(runner.RebuildFile().message, "Code Terminated 3a !!! Rebuilding File(s) Terminated ");
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == first);
}

TEST_F(FourSteps, MultiExtentEntriesMustFillWholeSectors)
{
    // x has 0x80 in the column after its size and y has 0. y's three bytes pass the first rebuild,
    // so the rule about whole sectors holds for x and not for y.
    dir.Write("GAME.PRB", MakeProbe({{0x800, 0x1000, 0x80, 0, "x", Data(0x1000, 'x')}, {0x2000, 3, 0, 0, "y", "yyy"}}));
    auto runner = Runner();
    runner.inputs.trailer.processingKind = "PS3";
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    // x grows from 0x1000 to 0x1001 bytes. The next whole sector ends at 0x1800, so 0x7FF bytes
    // are lacking, which the message gives as the remainder.
    kit::GrowFirstEntry(dir.File("@GAME.PRB/"), 1);
    EXPECT_EQ(runner.RebuildFile().message,
              "Code Terminated PS3 !! \nvalid multiple file(s): Filesize: [0x1800] Remainder: [0x0] \ninvalid "
              "multiple file(s) : \nFilename: [x] \nFilesize: [0x1001] \nRemainder: [0x7FF]");
}

TEST_F(FourSteps, RebuildLbaPatchesAndRemovesTheIndex)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 10, 0, 0, "a", Data(10, 'a')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    kit::GrowFirstEntry(dir.File("@GAME.PRB/"), 3);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    ASSERT_EQ(runner.RebuildLba().after, AfterStep::Done);
    // The first record starts at byte 8 with its start word, so byte 12 holds its size. The file
    // grew by 3 from 10 bytes, and the table must say 13.
    EXPECT_EQ(kit::LoadU32LE(dir.Read("NEW-GAME.PRB"), 12), 13u);
    EXPECT_FALSE(dir.Exists("GAME.PRB.tqx"));
    EXPECT_TRUE(runner.feedback.Logged(dir.File("NEW-GAME.PRB") + " <- LBA Table Patched"));
    // The next pass starts again with step 1: the plug-in finds no index.
    EXPECT_EQ(runner.RebuildLba().message, "Code 404- Error Opening " + dir.File("GAME.PRB.tqx"));
}

TEST_F(FourSteps, RebuildLbaFailureKeepsTheIndexAndLocksTheSteps)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 10, 0, 0, "a", Data(10, 'a')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    // Steps 2 and 3 were left out, so there is no NEW- file to patch. The index has to stay, or
    // the user would have to begin again with step 1.
    const StepResult result = runner.RebuildLba();
    EXPECT_EQ(result.after, AfterStep::StepButtonsLocked);
    EXPECT_EQ(result.message, "Code 401 - Error Opening " + dir.File("NEW-GAME.PRB"));
    EXPECT_TRUE(dir.Exists("GAME.PRB.tqx"));
    EXPECT_FALSE(runner.feedback.Logged(" - [4. Rebuild LBA]"));
}

// The work folder as a careless or hostile hand leaves it.
namespace {

// Line 2 of a three-entry list, as read by steps 2 and 3.
struct BadLine {
    // The problem is the part of the message that names the fault; Extract File and Rebuild File
    // must use the same words for it.
    std::string line, problem;
};

// The first line has the right width, as "-0000001" is eight characters long, so only a check of
// the digits themselves can refuse it. The empty line counts as bad here because the index still
// expects entries after it.
const BadLine kBadLines[] = {
    {"00000900|-0000001|00000020|00000000|00000000|b", "column 2 is not eight hexadecimal digits"},
    {"00000900|0000", "the line is shorter than its 5 columns"},
    {"00000900|00000004|00000020|00000000|00000000|", "the entry has no name"},
    {"", "the line is empty, and entries follow it"},
};

// Three entries extracted and rebuilt once, for the steps to run again.
kit::StepRunner RebuiltThreeEntries(const kit::ScratchFolder& folder)
{
    folder.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "b", "BBBB"},
                                        {0xA00, 4, 0, 0, "c", "CCCC"}}));
    kit::StepRunner runner(kProbe, folder.Path(), "GAME.PRB");
    // EXPECT is used because gtest's ASSERT macros work only in functions that return void; a
    // failure here is noted and the helper goes on.
    EXPECT_EQ(runner.ExtractLba().after, AfterStep::Done);
    EXPECT_EQ(runner.ExtractFile().after, AfterStep::Done);
    EXPECT_EQ(runner.RebuildFile().after, AfterStep::Done);
    return runner;
}

std::string ListWithLine2(const std::string& list, const std::string& line2)
{
    // Finds the second line by its two line ends and keeps the end that follows it, so even an
    // empty replacement remains a line of its own. The list must have at least two lines ending in
    // "\r\n".
    const std::size_t first = list.find("\r\n") + 2, second = list.find("\r\n", first);
    return list.substr(0, first) + line2 + list.substr(second);
}

} // namespace

// A line that cannot be read once ended the walk there: the steps built and
// patched a NEW- file of the lines before it and said done.
TEST_F(FourSteps, ABadLineBeforeTheIndexCountStopsBothStepsBeforeAnythingIsWritten)
{
    for (const BadLine& bad : kBadLines) {
        SCOPED_TRACE(bad.problem);
        kit::ScratchFolder folder;
        auto runner = RebuiltThreeEntries(folder);
        const std::string rebuilt = folder.Read("NEW-GAME.PRB"), relink = folder.Read("GAME.PRB-relink-LBA.TXT");
        const std::string listPath = folder.File("GAME.PRB-LBA.TXT");
        folder.Write("GAME.PRB-LBA.TXT", ListWithLine2(folder.Read("GAME.PRB-LBA.TXT"), bad.line));

        // Rebuild File is tried while the extracted files are still there, so the bad line is the
        // only thing that can stop it.
        StepResult result = runner.RebuildFile();
        EXPECT_EQ(result.after, AfterStep::Failed);
        EXPECT_EQ(result.message, "Code 3023 - Error!!! line 2 of " + listPath + ": " + bad.problem +
                                      ". Nothing was written: correct the line, or run 1. Extract LBA again for a new list.");
        EXPECT_TRUE(folder.Read("NEW-GAME.PRB") == rebuilt) << "the earlier NEW- file is intact";
        EXPECT_EQ(folder.Read("GAME.PRB-relink-LBA.TXT"), relink);

        // The folder is removed so that its absence after Extract File proves that nothing was
        // created.
        std::filesystem::remove_all(folder.File("@GAME.PRB"));
        result = runner.ExtractFile();
        EXPECT_EQ(result.message, "Code 203L - Error!!! line 2 of " + listPath + ": " + bad.problem +
                                      ". Nothing was extracted: correct the line, or run 1. Extract LBA again for a new list.");
        EXPECT_FALSE(folder.Exists("@GAME.PRB"));
    }
}

// A list cut short once rebuilt only the entries it still named, leaving the
// table's other records pointing past the rebuilt file's end.
TEST_F(FourSteps, AListShorterThanItsIndexStopsBothSteps)
{
    kit::ScratchFolder folder;
    auto runner = RebuiltThreeEntries(folder);
    const std::string rebuilt = folder.Read("NEW-GAME.PRB");
    const std::string listPath = folder.File("GAME.PRB-LBA.TXT");
    const std::string list = folder.Read("GAME.PRB-LBA.TXT");
    folder.Write("GAME.PRB-LBA.TXT", list.substr(0, list.find('\n') + 1));
    const std::string problem = "line 2 of " + listPath + ": the list ends here, but its index counts 3 entries";

    EXPECT_EQ(runner.RebuildFile().message.str().rfind("Code 3023 - Error!!! " + problem, 0), 0u);
    EXPECT_TRUE(folder.Read("NEW-GAME.PRB") == rebuilt) << "the earlier NEW- file is intact";
    std::filesystem::remove_all(folder.File("@GAME.PRB"));
    EXPECT_EQ(runner.ExtractFile().message.str().rfind("Code 203L - Error!!! " + problem, 0), 0u);
    EXPECT_FALSE(folder.Exists("@GAME.PRB"));
}

// Blank lines at the end are an editor's extra line ends; a line past the
// index's count is not (see ExtractFileRefusesALineAfterTheIndexCount).
TEST_F(FourSteps, BlankLinesAtTheEndAreNoError)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "b", "BBBB"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    const std::string list = dir.Read("GAME.PRB-LBA.TXT");
    // One list ends in two empty lines and the other in a line of two spaces; both must count as
    // blank.
    for (const std::string& edited : {list + "\r\n\r\n", list + "  \r\n"}) {
        dir.Write("GAME.PRB-LBA.TXT", edited);
        ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done) << runner.feedback.boxes.back().first;
        ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done) << runner.feedback.boxes.back().first;
    }
}

// The plug-in's reading of the relink list once stopped at a short line and
// patched only the entries before it.
TEST_F(FourSteps, RebuildLbaRefusesAShortRelinkLine)
{
    auto runner = RebuiltThreeEntries(dir);
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    const std::string relinkPath = dir.File("GAME.PRB-relink-LBA.TXT");
    for (const std::string& line : {std::string("0000"), std::string()}) {
        SCOPED_TRACE("[" + line + "]");
        dir.Write("GAME.PRB-relink-LBA.TXT", ListWithLine2(dir.Read("GAME.PRB-relink-LBA.TXT"), line));
        const StepResult result = runner.RebuildLba();
        EXPECT_EQ(result.after, AfterStep::StepButtonsLocked);
        // The plug-in's failure text has a code of its own; the path in the next check shows that
        // the relink list is meant and not the list of step 1.
        EXPECT_EQ(result.message.Left(20), "Code 402x - Error!!!");
        EXPECT_NE(result.message.Find(("line 2 of " + relinkPath).c_str()), -1) << result.message.str();
        EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt) << "nothing patched";
        EXPECT_TRUE(dir.Exists("GAME.PRB.tqx"));
    }
}

// Extracting again over a folder in which an entry was replaced by a link to
// a file outside, or a sub-folder by a link to a folder outside, once wrote
// through the links.
TEST_F(FourSteps, ExtractFileNeverWritesThroughALink)
{
    // Opening a FIFO for writing waits until someone reads from it. Should the step do that, the
    // watchdog keeps the test from hanging.
    const kit::Watchdog watchdog(60);
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "sub\\b", "BBBB"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    const kit::ScratchFolder outside;
    outside.Write("victim", "keep me");
    std::filesystem::create_directory(outside.File("folder"));

    // A link or a FIFO at an entry's own name is replaced.
    ASSERT_EQ(::unlink(dir.File("@GAME.PRB/a").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("victim").c_str(), dir.File("@GAME.PRB/a").c_str()), 0);
    // The entry's name must be given to a new file. Opening the old name for writing would follow
    // the link and overwrite the victim outside.
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    EXPECT_EQ(outside.Read("victim"), "keep me");
    EXPECT_EQ(dir.Read("@GAME.PRB/a"), "AAAA");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("@GAME.PRB/a")));
    ASSERT_EQ(::unlink(dir.File("@GAME.PRB/a").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("@GAME.PRB/a").c_str(), 0600), 0);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    EXPECT_EQ(dir.Read("@GAME.PRB/a"), "AAAA");

    // A link in place of a sub-folder stops the step before anything is written.
    std::filesystem::remove_all(dir.File("@GAME.PRB/sub"));
    ASSERT_EQ(::symlink(outside.File("folder").c_str(), dir.File("@GAME.PRB/sub").c_str()), 0);
    ::unlink(dir.File("@GAME.PRB/a").c_str());
    // The entry "a" was removed just before, and it comes ahead of "sub\b" in the archive. That it
    // is still absent afterwards shows that the links were checked before the first write.
    EXPECT_EQ(runner.ExtractFile().message,
              "Code 204l - Error!!! [sub\\b]: " + dir.File("@GAME.PRB/sub") + " is a symbolic link; Extract File "
              "writes nothing through links below the extraction folder. Remove the link and extract again. "
              "Nothing was extracted.");
    EXPECT_TRUE(std::filesystem::is_empty(outside.File("folder")));
    EXPECT_FALSE(dir.Exists("@GAME.PRB/a"));
}

// A FIFO in place of an entry once made Rebuild File wait in open() for ever.
TEST_F(FourSteps, RebuildFileReadsOnlyRegularFilesAndNeverWaits)
{
    const kit::Watchdog watchdog(60);
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "b", "BBBB"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    const std::string entry = dir.File("@GAME.PRB/b");

    // A link to a regular file is followed: users link replaced entries in.
    const kit::ScratchFolder elsewhere;
    elsewhere.Write("b", "BBBB");
    ::unlink(entry.c_str());
    // The link leads to the same four bytes, so the rebuilt file must equal the earlier one.
    ASSERT_EQ(::symlink(elsewhere.File("b").c_str(), entry.c_str()), 0);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);

    // The device is reached through a link, so what counts is the kind of the file behind the link
    // and not the link itself. Reading /dev/zero would never come to an end.
    const struct {
        std::string kind;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
        {"a device", [&] { ASSERT_EQ(::symlink("/dev/zero", entry.c_str()), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(entry); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // remove_all deletes a link and not what it points to, so neither the file elsewhere nor
        // the device is touched between rounds.
        std::filesystem::remove_all(entry);
        c.make();
        const StepResult result = runner.RebuildFile();
        EXPECT_EQ(result.message, "Code 306f - Error!!! [b]: " + entry + " is " + c.kind +
                                      ", not a file. Rebuild File reads only files: put the entry's file there and "
                                      "rebuild again.");
        // The refusal has to come before the earlier NEW- file is replaced, whatever stands in the
        // entry's place.
        EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);
    }
}

// A failed write once left the entry cut short under its own name, where a
// later Rebuild File packed it as if it were whole.
TEST_F(FourSteps, AFailedWriteLeavesNoCutEntry)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "small", "SSSS"}, {0x1000, 300000, 0, 0, "big", Data(300000, 'f')}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    {
        // The limit ends with this block, so the rebuild below cannot fail because of it.
        const FileSizeLimit limit(200000);
        EXPECT_EQ(runner.ExtractFile().message, "Code 204w - Error!!! Writing [big]: File too large");
    }
    EXPECT_EQ(dir.Read("@GAME.PRB/small"), "SSSS");
    EXPECT_FALSE(dir.Exists("@GAME.PRB/big"));
    // Passes over whatever is left in the folder, so a half-written file under a temporary name
    // would fail the test too.
    for (const auto& file : std::filesystem::directory_iterator(dir.File("@GAME.PRB")))
        EXPECT_TRUE(file.path().filename() == "small" || file.path().filename() == "big") << file.path();
    // With no cut file under the entry's name, the rebuild reports the entry as missing instead of
    // packing part of it.
    EXPECT_EQ(runner.RebuildFile().message, "Code 306 - Error Opening [big]: No such file or directory");
}
