#include "FixtureBytes.h"
#include "GroupTocFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class Game24Toc : public kit::PairedPluginTest {
protected:
    Game24Toc() : PairedPluginTest("game24-toc", "GROUP.TOC", "GROUP.TOC") {}
};

// N = 3, M = 2: the table is 80 bytes, one sector, so entry 0 at 1000 gives
// the origin 999. Entry 1 is not a file; entry 2 is an empty folder.
std::string ExampleToc(std::uint8_t byteAboveFirstStart = 0)
{
    return fixture::GroupToc({{1000u | std::uint32_t{byteAboveFirstStart} << 24, fixture::kTocFileKind, 0x20, "dat"},
                              {1100, 0x0001},
                              {1200, fixture::kTocFileKind, 0, "a/b"}});
}

} // namespace

TEST_F(Game24Toc, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 24 GAMEDATA Group TOC *.TOC",
                                .open1 = "GAMEDATA TOC File(*.TOC)|*.TOC|All files (*.*)|*.*|",
                                .open2 = "TOC File(*.TOC)|*.TOC|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 2,
                                .trailer = {"", "", "", "TOC0 Header", "", ".toc", ".toc"}});
}

TEST_F(Game24Toc, ListsFilesFromTheFileStartAndNeverWritesTheTable)
{
    const std::string expected = "00000001|00000020|00000010|GROUP.TOC-file0000.dat\r\n"
                                 "000000C9|00000000|00000020|GROUP.TOC-file0002.a\\b_folder\r\n";
    // The byte above entry 0's sector takes no part in the origin.
    for (std::uint8_t above : {0x00, 0xAB}) {
        const std::string toc = ExampleToc(above);
        dir.Write("GROUP.TOC", toc);
        for (int run = 0; run < 2; ++run) {
            const auto result = Extract();
            ASSERT_FALSE(result.failed) << result.message;
            EXPECT_EQ(dir.Read("GROUP.TOC-LBA.TXT"), expected) << "byte " << int(above) << ", run " << run;
            EXPECT_TRUE(dir.Read("GROUP.TOC") == toc) << "the table file is only read";
        }
    }
    kit::FixtureBytes index;
    index.U32LE(1).Raw("TarqTarq").U32LE(0xC9).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("GROUP.TOC.tqx"), index.Bytes());
}

TEST_F(Game24Toc, AReadOnlyTocIsListed)
{
    dir.Write("GROUP.TOC", ExampleToc());
    ASSERT_EQ(::chmod(dir.File("GROUP.TOC").c_str(), 0444), 0);
    const auto result = Extract();
    EXPECT_FALSE(result.failed) << result.message;
}

TEST_F(Game24Toc, ARebuiltTocListsUnderTheOriginalsNames)
{
    dir.Write("NEW-GROUP.TOC", ExampleToc());
    ASSERT_FALSE(Extract("NEW-GROUP.TOC").failed);
    EXPECT_EQ(dir.Read("NEW-GROUP.TOC-LBA.TXT"), "00000001|00000020|00000010|GROUP.TOC-file0000.dat\r\n"
                                                 "000000C9|00000000|00000020|GROUP.TOC-file0002.a\\b_folder\r\n");
}

TEST_F(Game24Toc, RebuildMovesEveryEntryToTheListsOriginAndWritesTheLines)
{
    const std::string toc = ExampleToc(0x5A);
    dir.Write("GROUP.TOC", toc);
    ASSERT_FALSE(Extract().failed);
    dir.Write("NEW-GROUP.TOC", toc);
    dir.Write("GROUP.TOC-relink-LBA.TXT", "00000001|00000900|00000010|GROUP.TOC-file0000.dat\r\n"
                                          "00000003|00000000|00000020|GROUP.TOC-file0002.a\\b_folder\r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = toc;
    const auto put = [&expected](std::size_t at, std::uint32_t value) {
        kit::FixtureBytes word;
        word.U32LE(value);
        expected.replace(at, 4, word.Bytes());
    };
    put(16, 0x5A000001);       // entry 0: its new start, the byte above kept
    put(24, 1100 - 999);       // entry 1, not a file: moved to the same origin
    put(32, 3);                // entry 2: its new start
    put(40 + 4, 0x900);        // file record 0: the new size
    EXPECT_TRUE(dir.Read("NEW-GROUP.TOC") == expected);
    EXPECT_TRUE(dir.Read("GROUP.TOC") == toc);
}

TEST_F(Game24Toc, RebuildRefusesWhatItCannotWriteAndLeavesTheNewFileAsItWas)
{
    const std::string toc = ExampleToc();
    dir.Write("GROUP.TOC", toc);
    ASSERT_FALSE(Extract().failed);
    const std::string relink = dir.File("GROUP.TOC-relink-LBA.TXT");
    const struct {
        std::string line, message;
    } cases[] = {
        {"01000000|00000020|00000010|x", "Code 408 - Error!!! the start 16777216 of line 2 of " + relink +
                                             " does not fit its 24-bit field in " + dir.File("NEW-GROUP.TOC")},
        {"00000001|00000020|00000018|x", "Code 402p - Error!!! the position 00000018 of line 2 of " + relink +
                                             " is no file entry of " + dir.File("NEW-GROUP.TOC")},
        {"00000001|00000020|00000012|x", "Code 402p - Error!!! the position 00000012 of line 2 of " + relink +
                                             " is no file entry of " + dir.File("NEW-GROUP.TOC")},
        {"00000001|00000020|00000040|x", "Code 402p - Error!!! the position 00000040 of line 2 of " + relink +
                                             " is no file entry of " + dir.File("NEW-GROUP.TOC")},
    };
    for (const auto& c : cases) {
        dir.Write("NEW-GROUP.TOC", toc);
        dir.Write("GROUP.TOC-relink-LBA.TXT", "00000001|00000020|00000010|a\r\n" + c.line + "\r\n");
        EXPECT_EQ(Rebuild().message, c.message);
        EXPECT_TRUE(dir.Read("NEW-GROUP.TOC") == toc) << c.line;
    }
    dir.Write("NEW-GROUP.TOC", toc.substr(0, 30));
    dir.Write("GROUP.TOC-relink-LBA.TXT", "00000001|00000020|00000010|a\r\n");
    EXPECT_EQ(Rebuild().message,
              "Code 401t - Error!!! " + dir.File("NEW-GROUP.TOC") + " ends inside its table of contents");
}

TEST_F(Game24Toc, Failures)
{
    const std::string toc = ExampleToc();
    dir.Write("GROUP.TOC", toc);
    const std::string& d = dir.Path();
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "GROUP.TOC").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "GROUP.TOC", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "GROUP.TOC", d, "NONE.TOC").message, "Code 101 - Error Opening " + dir.File("NONE.TOC"));
    dir.Write("BAD.TOC", "TOC1" + toc.substr(4));
    EXPECT_EQ(plugin.ExtractLba(d, "BAD.TOC", d, "BAD.TOC").message, "Code 101a - invalid file header " + dir.File("BAD.TOC"));
    EXPECT_FALSE(dir.Exists("BAD.TOC-LBA.TXT"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "GROUP.TOC").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GROUP.TOC", d, "").message, "Code 400b - Error No TableFile Selected ");
    // The NEW- file is Rebuild File's output; this plug-in never makes one.
    EXPECT_EQ(Rebuild().message, "Code 401 - Error Opening " + dir.File("NEW-GROUP.TOC"));
    EXPECT_FALSE(dir.Exists("NEW-GROUP.TOC"));
    dir.Write("NEW-GROUP.TOC", toc);
    EXPECT_EQ(Rebuild().message, "Code 402 - Error Opening " + dir.File("GROUP.TOC-relink-LBA.TXT"));
    dir.Write("GROUP.TOC-relink-LBA.TXT", "00000001|00000020|00000010|a\r\n");
    EXPECT_EQ(Rebuild().message, "Code 404- Error Opening " + dir.File("GROUP.TOC.tqx"));
    EXPECT_TRUE(dir.Read("NEW-GROUP.TOC") == toc);
}

TEST_F(Game24Toc, DamagedTocsEndInAnError)
{
    const std::string valid = ExampleToc();
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("GROUP.TOC") + ": ";
    std::string hugeCount = valid;
    hugeCount.replace(4, 4, "\xFF\xFF\xFF\x7F");
    std::string hugeFiles = valid;
    hugeFiles.replace(8, 4, "\xFF\xFF\xFF\xFF");
    std::string fewFileRecords = valid;
    fewFileRecords.replace(8, 4, std::string("\x01\0\0\0", 4));
    const struct {
        std::string toc, what;
    } cases[] = {
        {hugeCount, "the entry table of 2147483647 records at 16 does not fit in the file (80 bytes)"},
        {hugeFiles, "the file records of 4294967295 records at 40 does not fit in the file (80 bytes)"},
        {fewFileRecords, "entry 2 is a file beyond the 1 file records"},
        {fixture::GroupToc({{1000, fixture::kTocFileKind, 1, "a"}, {900, fixture::kTocFileKind, 1, "b"}}),
         "entry 1 starts inside the table of contents"},
        {valid.substr(0, 70), "the file records of 2 records at 40 does not fit in the file (70 bytes)"},
    };
    for (const auto& c : cases) {
        dir.Write("GROUP.TOC", c.toc);
        EXPECT_EQ(Extract().message, damaged + c.what);
    }
    dir.Write("GROUP.TOC", "TOC0");
    EXPECT_EQ(Extract().message, damaged + "a read at 4 (4 bytes) lies past the end of the file (4 bytes)");
}

TEST_F(Game24Toc, AnEmptyTocListsNothing)
{
    dir.Write("GROUP.TOC", fixture::GroupToc({}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GROUP.TOC-LBA.TXT"), "");
}

TEST_F(Game24Toc, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    dir.Write("GROUP.TOC", fixture::GroupFile({{"tm2", payloads[0]}, {"", "", false}, {"vag", payloads[1]},
                                               {"bin", payloads[2]}},
                                              7000));
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GROUP.TOC", "GROUP.TOC", payloads},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// An entry of another kind gets no list line, so Rebuild File carries no data
// for it: pointing at a sector of its own between the files, it would be left
// pointing at another entry's bytes, and the rebuild refuses; pointing into a
// file's data, it moves with that file (the round trip above).
TEST_F(Game24Toc, AnotherKindWithDataOfItsOwnIsRefusedOnRebuild)
{
    kit::FixtureBytes toc;
    toc.Raw(fixture::GroupToc({{1, fixture::kTocFileKind, 0x20, "dat"}, {2, 0x0001}, {3, fixture::kTocFileKind, 0x10, "bin"}}))
        .PadTo(2048)
        .Raw(std::string(0x20, 'a'))
        .PadTo(2 * 2048)
        .Raw("data of the other kind")
        .PadTo(3 * 2048)
        .Raw(std::string(0x10, 'b'));
    dir.Write("GROUP.TOC", toc.Bytes());
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GROUP.TOC", "GROUP.TOC", {std::string(0x20, 'a'), std::string(0x10, 'b')}},
        nullptr);
    EXPECT_NE(problem.find("first pass: Code 408k - Error!!! entry 1 of"), std::string::npos) << problem;
}

// An empty folder keeps its start, so it does not bound the head: an entry of
// another kind whose data lies between it and the first file's data is in
// the kept head and keeps its start.
TEST_F(Game24Toc, AnotherKindBehindAnEmptyFolderStaysInTheHead)
{
    kit::FixtureBytes toc;
    toc.Raw(fixture::GroupToc({{1, fixture::kTocFileKind, 0, "dir"}, {2, 0x0001}, {3, fixture::kTocFileKind, 0x10, "bin"}}))
        .PadTo(2 * 2048)
        .Raw("data of the other kind")
        .PadTo(3 * 2048)
        .Raw(std::string(0x10, 'b'));
    dir.Write("GROUP.TOC", toc.Bytes());
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GROUP.TOC", "GROUP.TOC", {"", std::string(0x10, 'b')}},
                                  nullptr),
              "");
    const std::string rebuilt = dir.Read("NEW-GROUP.TOC");
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 16 + 8) & 0xFFFFFF, 2u);
    EXPECT_EQ(rebuilt.substr(2 * 2048, 22), "data of the other kind");
}
