/*
 * Runs the valkyrie-pfs plugin on archives whose table stores start sectors but no sizes. Listing
 * works out the sizes from neighbouring starts and saves the table as GAME.PFS-fat. The rebuild
 * puts the relinked starts into that saved table, appends it to NEW-GAME.PFS on a sector boundary
 * and records its sector in the header. Extraction therefore has to come first; a successful
 * rebuild removes the side table, while a refused start leaves it and the rebuilt file alone.
 */
#include "SideTableStepFailures.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"
#include "ValkyriePfsFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeValkyriePfs;

class ValkyriePfs : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("valkyrie-pfs")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(ValkyriePfs, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Valkyrie Profile Lenneth *.PFS",
                                .open1 = "PSPVAL1 File(*.PFS)|*.PFS|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "MakePfs Header", "", "", ""}});
}

TEST_F(ValkyriePfs, SizesRunToTheNextStartAndTheLastToTheTable)
{
    // The samples take 2, 1, 1 and 3 sectors from sector 1 on, so they start at sectors 1, 3, 4
    // and 5 and the table at sector 8, which is 0x4000.
    const std::string pfs = MakeValkyriePfs(fixture::SamplePfsEntries(), "tail");
    dir.Write("GAME.PFS", pfs);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PFS").failed);
    // The first size is 0x1800 - 0x800 = 0x1000; the last entry has no next start and gets 0x4000
    // - 0x2800 = 0x1800. The third column is the word's offset within the table, not within the
    // file. The extension follows the first bytes of the data, with dat where they match no known
    // marker.
    EXPECT_EQ(dir.Read("GAME.PFS-LBA.TXT"), "00000800|00001000|00000000|File000000.at3\r\n"
                                            "00001800|00000800|00000004|File000001.elf\r\n"
                                            "00002000|00000800|00000008|File000002.dat\r\n"
                                            "00002800|00001800|0000000C|File000003.tm2\r\n");
    EXPECT_TRUE(dir.Read("GAME.PFS-fat") == pfs.substr(0x4000)) << "the side table runs from the table to the end";
}

TEST_F(ValkyriePfs, RebuildWritesStartSectorsAndAppendsTheTableOnASector)
{
    const std::string pfs = MakeValkyriePfs(fixture::SamplePfsEntries(), "tail");
    dir.Write("GAME.PFS", pfs);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PFS").failed);
    const std::string rebuilt = pfs.substr(0, 0x4000) + "x";  // ends off a sector boundary
    dir.Write("NEW-GAME.PFS", rebuilt);
    // Lines in another order than the table still reach their own words.
    dir.Write("GAME.PFS-relink-LBA.TXT", "00003000|00001800|0000000C|File000003.tm2\r\n"
                                         "00001000|00001000|00000000|File000000.at3\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.PFS");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = rebuilt;
    // 0x4001 bytes round up to sector 9, so the table goes to 0x4800 and zeros fill the gap before
    // it.
    expected.replace(36, 4, std::string("\x09\x00\x00\x00", 4));
    expected.resize(0x4800, '\0');
    std::string table = pfs.substr(0x4000);
    // Words 0 and 3 become 0x1000 / 2048 = 2 and 0x3000 / 2048 = 6. Words 1 and 2 and the bytes of
    // the tail behind them are carried over as they were.
    table.replace(0, 4, std::string("\x02\x00\x00\x00", 4));
    table.replace(12, 4, std::string("\x06\x00\x00\x00", 4));
    EXPECT_TRUE(dir.Read("NEW-GAME.PFS") == expected + table)
        << "only TS and the relinked start sectors change; sizes are not stored";
    EXPECT_FALSE(dir.Exists("GAME.PFS-fat"));
}

TEST_F(ValkyriePfs, StartOffASectorIsRefused)
{
    const std::string pfs = MakeValkyriePfs(fixture::SamplePfsEntries());
    dir.Write("GAME.PFS", pfs);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PFS").failed);
    dir.Write("NEW-GAME.PFS", pfs.substr(0, 0x4000));
    // 0x1001 is one byte past a sector start, and the table can hold whole sector numbers only.
    dir.Write("GAME.PFS-relink-LBA.TXT", "00001001|00001000|00000000|File000000.at3\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.PFS");
    EXPECT_EQ(result.message.rfind("Code 408s - Error!!! the start 00001001 of line 1 ", 0), 0u) << result.message;
    EXPECT_TRUE(dir.Read("NEW-GAME.PFS") == pfs.substr(0, 0x4000));
    EXPECT_TRUE(dir.Exists("GAME.PFS-fat"));
}

TEST_F(ValkyriePfs, Failures)
{
    // MakePfx misses the real marker by its last letter.
    kit::ExpectSideTableStepFailures(
        plugin, dir, {"GAME.PFS", MakeValkyriePfs(fixture::SamplePfsEntries()), "-fat", {{"OTHER.PFS", "MakePfx" + std::string(60, '\0')}}});
}

TEST_F(ValkyriePfs, HostileArchivesEndInAnError)
{
    const std::string valid = MakeValkyriePfs(fixture::SamplePfsEntries());
    // Puts value, little-endian, at offset in a copy of the valid archive. Offset 32 is the entry
    // count, 36 the table's sector and 0x4000 the first start word.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        kit::FixtureBytes word;
        word.U32LE(value);
        bytes.replace(offset, 4, word.Bytes());
        return bytes;
    };
    // With its start at sector 4, entry 0 would have to end at sector 3, where entry 1 begins.
    // Sector 0x100000 is byte 0x80000000. The 30-byte file stops before the count.
    const std::string cases[] = {
        with(32, 0x7FFFFFFF),      // huge count
        with(36, 0x00FFFFFF),      // table past the end
        with(0x4000, 0x00000004),  // the first entry ends before it starts
        with(0x4004, 0x00100000),  // a start sector past the end of the file
        valid.substr(0, 30),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PFS", cases);
}

TEST_F(ValkyriePfs, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.PFS", MakeValkyriePfs(fixture::SamplePfsEntries()));
    // Sizes are whole sectors in this format, so the entry grows by whole sectors.
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.PFS", "", fixture::SamplePfsEntries()},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder, 4096); }),
              "");
}

// The rebuild keeps and patches the header words: an entry whose data starts
// among them is refused when listed, before any file is written.
TEST_F(ValkyriePfs, AnEntryInsideTheHeaderIsRefusedWhenListed)
{
    std::string pfs = MakeValkyriePfs(fixture::SamplePfsEntries());
    // The word at 36 is 8, so this clears the start word of entry 0 at 0x4000 and moves the entry
    // to sector 0, the header. The starts 0, 3, 4 and 5 still rise, so their order gives no other
    // ground for a refusal.
    pfs.replace(std::size_t{kit::LoadU32LE(pfs, 36)} * 2048, 4, std::string(4, '\0'));
    kit::ExpectEntryInsideHeaderRefused(plugin, dir, "GAME.PFS", pfs);
}
