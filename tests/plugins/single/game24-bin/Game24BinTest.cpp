/*
 * Tests the game24-bin plugin, whose archives give starts in 2048-byte sectors and store no sizes.
 * Listing has to derive a size from the next start, or from the file's end for the last entry.
 * Entries also hold tables of absolute sector numbers, so when one moves, RebuildLba must rewrite
 * the archive's start and the numbers inside the entry as well. Some tests go through a listing
 * first, others write NEW-, the side file and the relink list by hand to fix the exact numbers.
 */
#include "FixtureBytes.h"
#include "TocsFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using fixture::MakeTocs;
using fixture::TocsEntry;

using kit::Le32;

class Game24Bin : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("game24-bin")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(Game24Bin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 24 GAMEDATA *.1 *.BIN",
                                .open1 = "GAMEDATA File(*.1|*.BIN)|*.1;*.BIN|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 1,
                                .trailer = {"", "", "", "TOCS Header", "", "", ""}});
}

TEST_F(Game24Bin, SizesRunToTheNextStartAndTheLastWholeSector)
{
    // Such a name fills its field completely, so reading must stop at 32 characters and not wait
    // for a terminator.
    const std::string full(32, 'n');  // no blank or NUL: all 32 characters
    // The four bytes of "tail" do not fill a sector and must not count towards the last entry's
    // size.
    dir.Write("GAMEDATA.1", MakeTocs({{"level01 old.bin", 2, 3, 2}, {full, 3, 0, 1}, {"movie.pss", 1, 100, 1}}, "tail"));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAMEDATA.1").failed);
    // The first column is a sector number, the second a size in bytes: (4 - 1) * 2048 = 0x1800.
    // The last entry starts at 6 and the file has 8 whole sectors, so its size is 2 * 2048 =
    // 0x1000. Records are 40 bytes apart from 8 on, hence 0x30 and 0x58.
    EXPECT_EQ(dir.Read("GAMEDATA.1-LBA.TXT"), "00000001|00001800|00000008|level01\r\n"
                                              "00000004|00001000|00000030|" + full + "\r\n"
                                              "00000006|00001000|00000058|movie.pss\r\n");
    EXPECT_EQ(dir.Read("GAMEDATA.1.tqx").substr(0, 12), std::string("\x01\x00\x00\x00TarqTarq", 12));
}

TEST_F(Game24Bin, EmptyTableListsNothing)
{
    dir.Write("EMPTY.BIN", MakeTocs({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BIN").failed);
    EXPECT_EQ(dir.Read("EMPTY.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.BIN.tqx"), "");
}

TEST_F(Game24Bin, MovedEntriesCarryTheirSectorTablesAlong)
{
    const auto entries = fixture::SampleTocsEntries();
    const std::string original = MakeTocs(entries);
    dir.Write("GAMEDATA.1", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAMEDATA.1").failed);

    // The first entry grows by a sector; what Rebuild File writes still holds
    // the old starts and sector tables.
    auto grown = entries;
    ++grown[0].payloadSectors;
    const auto oldData = fixture::TocsEntryData(entries);
    // Just the first entry is made anew, for its unchanged start at sector 1. The other two are
    // the old bytes, now one sector further on than their own tables say.
    const std::string rebuilt = original.substr(0, 2048) + fixture::MakeContainer(grown[0], 1) + oldData[1] + oldData[2];
    dir.Write("NEW-GAMEDATA.1", rebuilt);
    dir.Write("GAMEDATA.1-relink-LBA.TXT", "00000001|00002000|00000008|level01.bin\r\n"
                                           "00000005|00001000|00000030|a_sounds.bin\r\n"
                                           "00000007|00001000|00000058|movie.pss\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAMEDATA.1");
    ASSERT_FALSE(result.failed) << result.message;
    // The expected archive is built directly from the grown entries, so the patched file must
    // equal one laid out that way from the beginning.
    EXPECT_TRUE(dir.Read("NEW-GAMEDATA.1") == MakeTocs(grown)) << "starts and every moved sector record follow";
}

TEST_F(Game24Bin, RebasingKeepsTheFourthByteAndCountsHeaderSectors)
{
    // Entries moved to sector 500; the first record pointed at the old start
    // plus the header's sectors, the others keep their distance to it.
    const struct {
        std::uint32_t a, b, first, second, expectedFirst, expectedSecond;
    } cases[] = {{2, 3, 120, 135, 501, 516},    // 92 bytes: one sector
                 {2, 100, 120, 121, 501, 502},  // 2032 bytes: one sector
                 {4, 100, 120, 121, 501, 502},  // 2048 bytes: one sector
                 {2, 102, 121, 122, 502, 503}}; // 2072 bytes: two sectors
    // The header size in the cases is 16 + 8 * a + 20 * b, rounded up to sectors: 16 + 16 + 2000 =
    // 2032 still fits one sector, 16 + 32 + 2000 = 2048 fills it exactly, and 16 + 16 + 2040 =
    // 2072 needs two. The first record then becomes 500 plus that count.
    for (const auto& c : cases) {
        std::string entry = Le32(0) + Le32(c.a) + Le32(c.b) + Le32(0);
        std::string expectedEntry = entry;
        for (std::uint32_t j = 0; j < c.a; ++j) {
            // In the third case the later records are 121, 123 and 124. They lie 1, 3 and 4 past
            // the first and become 502, 504 and 505.
            const std::uint32_t old = j == 0 ? c.first : j == 1 ? c.second : c.second + j;
            const std::uint32_t moved = old - c.first + c.expectedFirst;
            // A record is 8 bytes: a 3-byte sector number, then a fourth byte and four more that
            // must survive. The fourth byte differs from record to record, so a mix-up would be
            // seen.
            entry += Le32(old).substr(0, 3) + static_cast<char>(0xE0 + j) + "keep";
            expectedEntry += Le32(moved).substr(0, 3) + static_cast<char>(0xE0 + j) + "keep";
        }
        // Checks the loop's arithmetic against the number written in the case. The second record
        // is at 16 + 8 = 24.
        ASSERT_EQ(Le32(c.expectedSecond).substr(0, 3), expectedEntry.substr(24, 3));
        entry.resize(4 * 2048, 'p');
        expectedEntry.resize(4 * 2048, 'p');
        std::string head = "TOCS" + Le32(1) + Le32(0) + Le32(500) + std::string(32, 'x');
        // Filling up to 500 * 2048 bytes puts the entry at sector 500, which is 0x1F4 in the
        // relink list.
        head.resize(500 * 2048, '\0');
        dir.Write("NEW-GAMEDATA.1", head + entry);
        dir.Write("GAMEDATA.1.tqx", std::string(12, 't'));
        dir.Write("GAMEDATA.1-relink-LBA.TXT", "000001F4|00002000|00000008|x\r\n");
        const auto result = plugin.RebuildLba(dir.Path(), "GAMEDATA.1");
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_TRUE(dir.Read("NEW-GAMEDATA.1") == head + expectedEntry) << c.a << " " << c.b;
    }
}

TEST_F(Game24Bin, TablesLargerThanTheirEntryAreLeftAlone)
{
    // 300 records need 16 + 2400 = 2416 bytes, more than the entry's 2048 but less than the rest
    // of the file. The limit must therefore be the entry's own size, or the following entry's
    // bytes would be rewritten. The larger count would run past the file's end.
    for (std::uint32_t a : {0x10000000u, 300u}) {
        std::string entry = Le32(0) + Le32(a) + Le32(0) + Le32(0) + Le32(7) + "keep";
        entry.resize(2048, 'p');
        std::string rebuilt = "TOCS" + Le32(1) + Le32(0) + Le32(1) + std::string(32, 'x');
        rebuilt.resize(2048, '\0');
        rebuilt += entry + std::string(4096, 'n');  // the next entry's bytes
        dir.Write("NEW-GAMEDATA.1", rebuilt);
        dir.Write("GAMEDATA.1.tqx", std::string(12, 't'));
        dir.Write("GAMEDATA.1-relink-LBA.TXT", "00000001|00000800|00000008|x\r\n");
        ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAMEDATA.1").failed);
        // The listed start equals the stored one, so the whole file must come back unchanged,
        // including the sector number 7 in the entry.
        EXPECT_TRUE(dir.Read("NEW-GAMEDATA.1") == rebuilt) << a;
    }
}

TEST_F(Game24Bin, Failures)
{
    const std::string valid = MakeTocs(fixture::SampleTocsEntries());
    const std::string d = dir.Path();
    dir.Write("GAMEDATA.1", valid);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.1").message, "Code 101 - Error!!! Opening " + dir.File("MISSING.1"));
    dir.Write("BAD.1", "TOCX" + valid.substr(4));
    EXPECT_EQ(plugin.ExtractLba(d, "BAD.1").message, "Code 101a - invalid file header " + dir.File("BAD.1"));
    EXPECT_FALSE(dir.Exists("BAD.1-LBA.TXT"));

    // From here each step adds one file, and the message moves on to the next missing one: the
    // relink list, the side file, then NEW-. Empty files are enough, as they just have to open.
    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GAMEDATA.1").message, "Code 402 - Error Opening " + dir.File("GAMEDATA.1-relink-LBA.TXT"));
    dir.Write("GAMEDATA.1-relink-LBA.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(d, "GAMEDATA.1").message, "Code 404- Error Opening " + dir.File("GAMEDATA.1.tqx"));
    dir.Write("GAMEDATA.1.tqx", "");
    EXPECT_EQ(plugin.RebuildLba(d, "GAMEDATA.1").message, "Code 401 - Error!!! Opening " + dir.File("NEW-GAMEDATA.1"));
}

TEST_F(Game24Bin, HostileTablesEndInAnError)
{
    const std::string valid = MakeTocs(fixture::SampleTocsEntries());
    std::string hugeCount = valid;
    // Byte 7 is the high byte of the little-endian count at 4.
    hugeCount[7] = '\x7f';
    std::string descending = valid;
    // Starts are at 8 + 40 * i + 4. Here the second start, 0, comes before the first, 1, which
    // would make the first size negative.
    descending.replace(8 + 40 + 4, 4, Le32(0));
    std::string lastPastTheEnd = valid;
    // The sample ends at sector 8, so a last start of 9 leaves no room for data.
    lastPastTheEnd.replace(8 + 80 + 4, 4, Le32(9));
    std::string hugeSize = valid;
    // The first size would be (0x300000 - 1) * 2048 bytes, nearly 6 GiB and too large for 32 bits.
    hugeSize.replace(8 + 40 + 4, 4, Le32(0x00300000));
    const std::string cases[] = {hugeCount, descending, lastPastTheEnd, hugeSize, valid.substr(0, 6), valid.substr(0, 60)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.1", cases);
}

TEST_F(Game24Bin, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleTocsEntries();
    dir.Write("GAMEDATA.1", MakeTocs(entries, "tail"));
    // The last entry grows by a sector: its size is counted up to the last whole sector. Every
    // entry holds absolute sectors that the rebuild rewrites when it moves, so the folder comes
    // back byte for byte only while none moves: the kit resizes no entry here
    // (MovedEntriesCarryTheirSectorTablesAlong shows a move).
    const auto noEntry = [](const LbaListEntry&) { return false; };
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAMEDATA.1", "", fixture::TocsEntryData(entries), false, noEntry},
        [](const std::string& folder) {
            // Appending keeps the extracted bytes in place, and exactly 2048 of them keep the last
            // entry a whole number of sectors. No entry follows it, so none has to move.
            std::ofstream(folder + "movie.pss", std::ios::binary | std::ios::app) << std::string(2048, 'g');
        });
    EXPECT_EQ(problem, "");
}
