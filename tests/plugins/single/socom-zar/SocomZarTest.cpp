/*
 * Checks listing and rebuilding of ZAR archives, whose records hold offsets relative to a data
 * area that starts on a 2048-byte boundary behind the header, names and records. Listing adds that
 * base to each offset, and the rebuild subtracts it again before storing. The fixture builds the
 * archive, the plugin works in a scratch folder, and the tests compare lists and archives with
 * exact bytes. Edge cases cover the boundary itself, name length, damaged counts and names stored
 * behind the data.
 */
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "ZarFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeZar;

// The 36-byte name block ends at 0x88, the count's row takes 16 bytes and record 0 starts at 0x98.
// Its offset field is therefore at 0x9C, with the next ones 16 bytes apart. The number before each
// name is the table index, so the last line carries 000000, and the '!' of that name is listed as
// 'A'.
const std::string kSampleList = "00000800|00000010|000000AC|000001-first.dat\r\n"
                                "00001000|00000700|000000BC|000002-sub\\second.pss\r\n"
                                "00001800|00000001|0000009C|000000-Athird.bin\r\n";

class SocomZar : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("socom-zar")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(SocomZar, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp SOCOM Fireteam Bravo 2 *.ZAR",
                                .open1 = "ZAR File(*.ZAR)|*.ZAR|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(SocomZar, ListsInDataOrderNumberedInTableOrder)
{
    const std::string original = MakeZar(fixture::SampleZarEntries(), 0, 0x1000);
    dir.Write("GAME.ZAR", original);
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.ZAR");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.ZAR-LBA.TXT"), kSampleList);
    // The length is given because the text holds NUL bytes: three entries of a 4-byte offset and 8
    // letters make 36.
    EXPECT_EQ(dir.Read("GAME.ZAR.tqx"),
              std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq\x00\x18\x00\x00TarqTarq", 36));
    EXPECT_TRUE(dir.Read("GAME.ZAR") == original);
}

// 100 + 16 * 4 records + the block: 2048 exactly stays, one byte more goes on
// to the next boundary.
TEST_F(SocomZar, DataAreaStartsAtTheNextBoundary)
{
    // The sample needs 100 + 64 + 36 = 200 bytes, so a padding of 1848 gives exactly 2048 and 1849
    // gives 2049, which moves the base to 0x1000. The padding also shifts the records, hence
    // LbaPos 0xAC + 0x738 = 0x7E4.
    const struct {
        std::size_t blockPadding;
        std::string list;
    } cases[] = {{1848, "00000800|00000010|000007E4|000001-first.dat\r\n"},
                 {1849, "00001000|00000010|000007E5|000001-first.dat\r\n"}};
    for (const auto& c : cases) {
        dir.Write("EDGE.ZAR", MakeZar(fixture::SampleZarEntries(), c.blockPadding, 0x1800));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EDGE.ZAR").failed);
        EXPECT_EQ(dir.Read("EDGE.ZAR-LBA.TXT").substr(0, c.list.size()), c.list);
    }
}

TEST_F(SocomZar, EmptyArchiveListsNothing)
{
    // The fixture still writes the count's row, so A is 1 while the count is 0.
    dir.Write("EMPTY.ZAR", MakeZar({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.ZAR").failed);
    EXPECT_EQ(dir.Read("EMPTY.ZAR-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.ZAR.tqx"), "");
}

TEST_F(SocomZar, RebuildStoresOffsetsFromTheDataArea)
{
    const std::string original = MakeZar(fixture::SampleZarEntries(), 0, 0x1000);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.ZAR", original,
                                                  "00000800|00000014|000000AC|000001-first.dat\r\n"
                                                  "00001000|00000700|000000BC|000002-sub\\second.pss\r\n"
                                                  "00002000|00000001|0000009C|000000-Athird.bin\r\n"}));
    // Each change fits in one byte: the size goes from 0x10 to 0x14 and the relative offset from
    // 0x1000 to 0x1800. The whole-file comparison then proves that no other byte moved.
    std::string expected = original;
    expected[0xB0] = 0x14;       // record 1: size
    expected[0x9D] = 0x18;       // record 0: 0x2000 - 0x800
    EXPECT_TRUE(dir.Read("NEW-GAME.ZAR") == expected);

    // 0x400 lies below the data area at 0x800, so no unsigned relative offset could express it.
    dir.Write("GAME.ZAR-relink-LBA.TXT", "00000400|00000014|000000AC|000001-first.dat\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.ZAR").message.rfind("Code 408 - Error!!! the StartLba 00000400", 0),
              0u);
}

TEST_F(SocomZar, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.ZAR", MakeZar(fixture::SampleZarEntries(), 0, 0x1000)});
}

TEST_F(SocomZar, HostileArchivesEndInAnError)
{
    const std::string valid = MakeZar(fixture::SampleZarEntries(), 0, 0x1000);
    std::string hugeCount = valid;
    // 0x97 and 11 are the top bytes of the little-endian count at 0x94 and of B at 8, so one byte
    // makes each value huge.
    hugeCount[0x97] = '\x7f';
    std::string hugeBlock = valid;
    hugeBlock[11] = '\x7f';
    std::string nameBeforeBase = valid;
    nameBeforeBase[0x98 + 1] = 0x30;   // name offset below C: far past the file
    // The fixed columns and the number take 34 characters and the line end 2, so 2012 name bytes
    // give a line of 2048 and 2013 go one over.
    std::string longName = MakeZar({{0, 1, std::string(2013, 'n')}}, 0, 0x10);
    const std::string cases[] = {hugeCount, hugeBlock, nameBeforeBase, longName, valid.substr(0, 10),
                                 valid.substr(0, 0xA0)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.ZAR", cases);
    // The longest name that fits a list line with its number.
    dir.Write("LONG.ZAR", MakeZar({{0, 1, std::string(2012, 'n')}}, 0, 0x10));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "LONG.ZAR").failed);
}

TEST_F(SocomZar, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleZarEntries();
    dir.Write("GAME.ZAR", MakeZar(entries, 0, 0x1001));
    // Contents follow the data offsets 0, 0x800 and 0x1000, which are table entries 1, 2 and 0.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.ZAR", "", {entries[1].data, entries[2].data, entries[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// Names behind the data list and extract, but each record points at its own
// name, so no one word could move them: the rebuild refuses instead of
// leaving names made of entry bytes.
TEST_F(SocomZar, NamesBehindTheDataAreRefusedOnRebuild)
{
    const auto entries = fixture::SampleZarEntries();
    // The names start at 0x2000, behind the last entry's single byte at 0x1800. No callback is
    // passed, so the refusal does not depend on a changed entry.
    dir.Write("LATE.ZAR", MakeZar(entries, 0, 0x1800, true));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "LATE.ZAR", "", {entries[1].data, entries[2].data, entries[0].data}}, nullptr);
    EXPECT_NE(problem.find("first pass: Code 408r"), std::string::npos) << problem;
    EXPECT_NE(problem.find("the entry names"), std::string::npos) << problem;
}
