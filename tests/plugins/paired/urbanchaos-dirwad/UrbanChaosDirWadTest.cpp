#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "UrbanChaosDirFixture.h"

#include <gtest/gtest.h>

namespace {

std::string IndexOf(std::initializer_list<std::uint32_t> starts)
{
    kit::FixtureBytes index;
    for (std::uint32_t start : starts)
        index.U32LE(start).Raw("TarqTarq");
    return index.Bytes();
}

const std::string kFullField(64, 'N');  // fills its field: no NUL before the size

const std::vector<fixture::UrbanChaosRecord> kRecords = {
    {"sound/music 1.vag", 0x20, 3},
    {"LEVELS/a b/c.dat", 0x1234, 0},
    {kFullField, 5, 7},
};

const std::string kList = "00001800|00000020|00000048|sound\\music_1.vag\r\n"
                          "00000000|00001234|00000090|LEVELS\\a_b\\c.dat\r\n"
                          "00003800|00000005|000000D8|" + kFullField + "\r\n";

class UrbanChaosDirWad : public kit::PairedPluginTest {
protected:
    UrbanChaosDirWad() : PairedPluginTest("urbanchaos-dirwad", "GAME.WAD", "GAME.DIR") {}
};

} // namespace

TEST_F(UrbanChaosDirWad, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Urban Chaos Game *.DIR | *.WAD",
                                .open1 = "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|",
                                .open2 = "DIR File(*.DIR)|*.DIR|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".wad", ".dir"}});
}

TEST_F(UrbanChaosDirWad, ListsNamesAndSectorStartsNamedAfterTheTable)
{
    dir.Write("GAME.DIR", fixture::UrbanChaosDir(kRecords));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.DIR-LBA.TXT"), kList);
    EXPECT_EQ(dir.Read("GAME.DIR.tqx"), IndexOf({0x1800, 0x0, 0x3800}));
    EXPECT_FALSE(dir.Exists("GAME.WAD-LBA.TXT"));
}

TEST_F(UrbanChaosDirWad, ZeroCountListsNothing)
{
    dir.Write("GAME.DIR", fixture::UrbanChaosDir(kRecords, 0));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.DIR-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("GAME.DIR.tqx"), "");
}

TEST_F(UrbanChaosDirWad, StartsMustFitTheListsThirtyTwoBits)
{
    dir.Write("GAME.DIR", fixture::UrbanChaosDir({{"last.bin", 1, 0x1FFFFF}}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.DIR-LBA.TXT"), "FFFFF800|00000001|00000048|last.bin\r\n");

    dir.Write("GAME.DIR", fixture::UrbanChaosDir({{"a.bin", 1, 0}, {"past.bin", 1, 0x200000}}));
    EXPECT_EQ(Extract().message, "Code 101o - Error!!! the start of entry 1 of " + dir.File("GAME.DIR") +
                                     ", 2097152 units of 2048 bytes, lies beyond the 4 GiB a list can hold; "
                                     "the table is damaged or not of this format");
}

TEST_F(UrbanChaosDirWad, RebuildWritesSizeThenSectorOfAFreshCopy)
{
    const std::string table = fixture::UrbanChaosDir(kRecords);
    ASSERT_TRUE(ListAndRebuild(table, "00002800|00000021|00000048|sound\\music_1.vag\r\n"
                                      "00000000|00001234|00000090|LEVELS\\a_b\\c.dat\r\n"
                                      "00004000|00000006|000000D8|" + kFullField + "\r\n"));
    const std::string patched = dir.Read("NEW-GAME.DIR");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x48), 0x21u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x4C), 5u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0xD8), 6u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0xDC), 8u);
    // Names and the count stay; only each record's size and sector may differ.
    std::string masked = patched;
    for (std::size_t fields : {0x48, 0x90, 0xD8})
        masked.replace(fields, 8, table, fields, 8);
    EXPECT_TRUE(masked == table);
    EXPECT_TRUE(dir.Read("GAME.DIR") == table) << "the DIR file itself is never changed";
}

TEST_F(UrbanChaosDirWad, RebuildRefusesStartsItCannotStore)
{
    const std::string table = fixture::UrbanChaosDir(kRecords);
    dir.Write("GAME.DIR", table);
    ASSERT_FALSE(Extract().failed);
    dir.Write("NEW-GAME.DIR", "an earlier good copy");
    const std::string relink = dir.File("GAME.DIR-relink-LBA.TXT");
    const struct {
        std::string lines, expected;
    } cases[] = {
        {"00002801|00000021|00000048|a\r\n",
         "Code 408s - Error!!! the start 00002801 of line 1 of " + relink +
             " is not a multiple of 2048 bytes; rebuild the big file with this plug-in so every entry starts on one"},
        // The size would fit at the end of the file, the sector after it not.
        {"00000000|00000001|00000048|a\r\n00000800|00000001|000000DC|b\r\n",
         "Code 402p - Error!!! the position 000000E0 of line 2 of " + relink + " lies outside " +
             dir.File("NEW-GAME.DIR")},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.DIR-relink-LBA.TXT", c.lines);
        EXPECT_EQ(Rebuild().message, c.expected);
        EXPECT_EQ(dir.Read("NEW-GAME.DIR"), "an earlier good copy");
    }
}

TEST_F(UrbanChaosDirWad, Failures)
{
    dir.Write("GAME.DIR", fixture::UrbanChaosDir(kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"GAME.WAD", "GAME.DIR", "NONE.DIR", "GONE.DIR"});
}

TEST_F(UrbanChaosDirWad, HostileTablesEndInAnError)
{
    const std::string valid = fixture::UrbanChaosDir(kRecords);
    const std::string cases[] = {
        fixture::UrbanChaosDir(kRecords, 0xFFFFFFFF),  // count far past the end
        fixture::UrbanChaosDir(kRecords, 4),           // one record too many
        valid.substr(0, valid.size() - 1),             // last sector cut short
        valid.substr(0, 7),                            // no whole count
    };
    for (const std::string& bytes : cases) {
        dir.Write("GAME.DIR", bytes);
        const auto result = Extract();
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("GAME.DIR"), 0),
                  0u)
            << result.message;
    }
}

TEST_F(UrbanChaosDirWad, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::UrbanChaosPair(
        {{"snd/a b.vag", std::string(3000, 'a')}, {"lvl/x.dat", "bb"}, {"z.bin", std::string(5000, 'c')}});
    dir.Write("GAME.DIR", files.dir);
    dir.Write("GAME.WAD", files.wad);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.WAD", "GAME.DIR", {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
