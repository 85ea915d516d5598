/*
 * Runs the tdu-pck plugin on archives built in memory and compares the files it leaves in a
 * scratch folder with the bytes expected. ExtractLba writes a text list (GAME.PCK-LBA.TXT) and a
 * side table (GAME.PCK-fat). RebuildLba then takes the side table and a relink list and patches
 * NEW-GAME.PCK in place, so the rebuild tests have to extract first. Damaged archives and unusable
 * relink lists must end in an error, and the last test sends the whole cycle through the shared
 * round-trip helper.
 */
#include "SideTableStepFailures.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"
#include "TduPckFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeTduPck;

class TduPck : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("tdu-pck")};
    kit::ScratchFolder dir;
};

// Gives the four little-endian bytes of value, ready to replace a header word or table field in a
// string: Word(0x2000) is 00 20 00 00.
std::string Word(std::uint32_t value)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(value);
    return bytes.Bytes();
}

} // namespace

TEST_F(TduPck, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Test Drive Unlimited TDUPSP *.PCK",
                                .open1 = "TDUPSP File(*.PCK)|*.PCK|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "MHPF Header", "", "", ""}});
}

TEST_F(TduPck, ListsInDataOrderWithEqualStartsInTableOrder)
{
    auto entries = fixture::SamplePckEntries();
    // Empty data takes up no sector, so this entry and tracks/oahu.trk in the next slot both start
    // at 0x1000. Their table indexes, 3 and 1, then have to settle the order.
    entries.push_back({"same start", "", 0});
    const std::string pck = MakeTduPck(entries);
    dir.Write("GAME.PCK", pck);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PCK").failed);
    // The columns are start, size, file offset of the record's start word, and name. Records take
    // 12 bytes from 0x30 with the start at + 4, so record 2 (menu.bin) gives 0x30 + 24 + 4 = 0x4C.
    // Slashes become backslashes and spaces become underscores.
    EXPECT_EQ(dir.Read("GAME.PCK-LBA.TXT"), "00000800|00000001|0000004C|menu.bin\r\n"
                                            "00001000|00001388|00000040|tracks\\oahu.trk\r\n"
                                            "00001000|00000000|00000058|same_start\r\n"
                                            "00002800|0000012C|00000034|cars\\red_car.bnk\r\n");
    EXPECT_TRUE(dir.Read("GAME.PCK-fat") == pck.substr(0x3000)) << "the side table is the name block";
}

TEST_F(TduPck, RebuildPatchesTheTableAndAppendsTheNameBlockUnchanged)
{
    const std::string pck = MakeTduPck(fixture::SamplePckEntries());
    dir.Write("GAME.PCK", pck);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PCK").failed);
    // The four extra bytes put the end at 0x3004, so the test also shows that the name block is
    // appended right there, without padding to a sector.
    const std::string rebuilt = pck.substr(0, 0x3000) + "tail";
    dir.Write("NEW-GAME.PCK", rebuilt);
    dir.Write("GAME.PCK-relink-LBA.TXT", "00000800|00000001|0000004C|menu.bin\r\n"
                                         "00001000|00002000|00000040|tracks\\oahu.trk\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.PCK");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string nameBlock = pck.substr(0x3000);
    const auto end = static_cast<std::uint32_t>(rebuilt.size());
    std::string expected = rebuilt + nameBlock;
    expected.replace(8, 4, Word(end + static_cast<std::uint32_t>(nameBlock.size())));
    // With the end at 0x3004 the next three words become 0x2FC4, 0x3004 and 0x3014. The last one
    // adds the strings offset, 16 for three entries, which stays as it is at 40.
    expected.replace(32, 4, Word(end - fixture::kTduPckK));
    expected.replace(36, 4, Word(end));
    expected.replace(44, 4, Word(end + kit::LoadU32LE(pck, 40)));
    // 0x44 is the size in record 1 (0x30 + 12 + 8). Its start and the menu.bin record are relinked
    // with the values they had.
    expected.replace(0x44, 4, Word(0x2000));
    EXPECT_TRUE(dir.Read("NEW-GAME.PCK") == expected)
        << "the relinked records, the name block's place, the strings' place and the length change, nothing else";
    EXPECT_FALSE(dir.Exists("GAME.PCK-fat"));
}

TEST_F(TduPck, TableOutsideTheKeptHeadIsRefused)
{
    const std::string pck = MakeTduPck(fixture::SamplePckEntries());
    dir.Write("GAME.PCK", pck);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PCK").failed);
    dir.Write("NEW-GAME.PCK", pck.substr(0, 0x3000));
    // Data at 0x40 would lie inside the record table, which runs from 0x30 to 0x54 for three
    // records.
    dir.Write("GAME.PCK-relink-LBA.TXT", "00000040|00000001|0000004C|menu.bin\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.PCK");
    EXPECT_EQ(result.message.rfind("Code 408d - Error!!! the directory of " + dir.File("NEW-GAME.PCK"), 0), 0u)
        << result.message;
    // The refusal has to come before anything is written to the rebuilt file.
    EXPECT_TRUE(dir.Read("NEW-GAME.PCK") == pck.substr(0, 0x3000));
}

TEST_F(TduPck, Failures)
{
    // The second archive is longer than the 48-byte header, but its marker MHPG misses MHPF by one
    // letter.
    kit::ExpectSideTableStepFailures(
        plugin, dir, {"GAME.PCK", MakeTduPck(fixture::SamplePckEntries()), "-fat", {{"OTHER.PCK", "MHPG" + std::string(60, '\0')}}});
}

TEST_F(TduPck, HostileArchivesEndInAnError)
{
    const std::string valid = MakeTduPck(fixture::SamplePckEntries());
    // Damages a fresh copy of the valid archive on each call, so one case never carries over into
    // the next.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        bytes.replace(offset, 4, Word(value));
        return bytes;
    };
    const std::string cases[] = {
        with(12, 0x7FFFFFFF),   // huge count
        with(20, 0x7FFFFFF0),   // table past the end
        with(36, 0x7FFFFFFF),   // name block past the end
        with(40, 0x7FFFFFFF),   // strings outside the name block
        with(0x3000, 0x7FFFFFFF),  // a name offset outside the name block
        valid.substr(0, valid.size() - 1),  // the last name without its NUL
        valid.substr(0, 30),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PCK", cases);
}

TEST_F(TduPck, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SamplePckEntries();
    // The expected data goes in list order, which is by start: slots 0, 1 and 2 belong to entries
    // 2, 1 and 0.
    dir.Write("GAME.PCK", MakeTduPck(entries));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.PCK", "", {entries[2].data, entries[1].data, entries[0].data}},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
