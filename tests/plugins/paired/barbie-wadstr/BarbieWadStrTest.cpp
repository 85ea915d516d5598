#include "BarbieWadFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

class BarbieWadStr : public kit::PairedPluginTest {
protected:
    BarbieWadStr() : PairedPluginTest("barbie-wadstr", "GAME.STR", "GAME.WAD") {}
};

using kit::Hex8;

} // namespace

TEST_F(BarbieWadStr, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Barbie In The 12 Dancing Princesses *.WAD|*.STR",
                                .open1 = "STR File(*.STR)|*.STR|All files (*.*)|*.*|",
                                .open2 = "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".str", ".wad"}});
}

TEST_F(BarbieWadStr, NamesFillAndMibRecords)
{
    fixture::WadLayout layout;
    dir.Write("GAME.WAD", fixture::Wad({{"seven77", 0x0, 0x10},
                                        {"eight888", 0x10, 0x20},
                                        {"music/theme.mib", 0x30, 0x40, 0xBEEF, true},
                                        {"theme.MIB", 0x70, 1},
                                        {"theme.mibx", 0x71, 2},
                                        {"a b.vag", 0x73, 3}},
                                       &layout));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    ASSERT_EQ(layout.records[0], 12u) << "a 7-character name has no fill";
    ASSERT_EQ(layout.records[1], 28 + 12u) << "an 8-character name has 3 fill bytes";
    const auto& r = layout.records;
    EXPECT_EQ(dir.Read("GAME.WAD-LBA.TXT"), "00000000|00000010|" + Hex8(r[0]) + "|00000000|seven77\r\n"
                                            "00000010|00000020|" + Hex8(r[1]) + "|00000000|eight888\r\n"
                                            "00000030|00000040|" + Hex8(r[2]) + "|0000BEEF|music\\theme.mib\r\n"
                                            "00000070|00000001|" + Hex8(r[3]) + "|00000000|theme.MIB\r\n"
                                            "00000071|00000002|" + Hex8(r[4]) + "|00000000|theme.mibx\r\n"
                                            "00000073|00000003|" + Hex8(r[5]) + "|00000000|a_b.vag\r\n");
}

TEST_F(BarbieWadStr, ACountOfZeroListsNothing)
{
    dir.Write("GAME.WAD", fixture::Wad({{"a", 0, 1}}, 0u));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.WAD-LBA.TXT"), "");
}

TEST_F(BarbieWadStr, RebuildWritesTheSizeTwiceAndTheMibIdBack)
{
    fixture::WadLayout layout;
    const std::string table =
        fixture::Wad({{"a b.vag", 0x0, 0x10}, {"theme.mib", 0x10, 0x40, 0xBEEF, true}, {"z", 0x50, 1}}, &layout);
    const auto& r = layout.records;
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00000011|" + Hex8(r[0]) + "|00000000|a_b.vag\r\n"
                                      "00000011|00000042|" + Hex8(r[1]) + "|0000BEEF|theme.mib\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-GAME.WAD");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, r[0] + 4), 0x11u);
    EXPECT_EQ(kit::LoadU32LE(patched, r[0] + 8), 0x11u);
    EXPECT_EQ(kit::LoadU32LE(patched, r[1]), 0x11u);
    EXPECT_EQ(kit::LoadU32LE(patched, r[1] + 8), 0x42u);
    std::string masked = patched;
    for (std::size_t at : {r[0], r[0] + 4, r[0] + 8, r[1], r[1] + 4, r[1] + 8, r[1] + 24})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table) << "names, kept bytes and the record without a line stay";
}

TEST_F(BarbieWadStr, Failures)
{
    dir.Write("GAME.WAD", fixture::Wad({{"a", 0, 1}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"GAME.STR", "GAME.WAD", "NONE.WAD", "GONE.WAD", true});
}

TEST_F(BarbieWadStr, HostileTablesEndInAnError)
{
    const std::string valid = fixture::Wad({{"abc", 0, 1}, {"x.mib", 1, 2, 3, true}});
    const struct {
        std::string table, what;
    } cases[] = {
        {fixture::Wad({{"abc", 0, 1}}, 0x7FFFFFFF), "the entry table of 2147483647 records at 4"},
        {kit::FixtureBytes().U32LE(1).Raw(std::string(30, 'n')).Bytes(), "a name runs to the end of the file"},
        {valid.substr(0, valid.size() - 1), "a record at 32 (76 bytes) lies past the end"},
        {kit::FixtureBytes().U32LE(1).Raw(std::string(3000, 'n')).U8(0).Zeros(20).Bytes(), "is longer than"},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.WAD", c.table);
        const std::string message = Extract().message;
        EXPECT_EQ(message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("GAME.WAD"), 0), 0u)
            << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
}

TEST_F(BarbieWadStr, RoundTripThroughTheFourSteps)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"one.vag", std::string(3000, 'a')}, {"music/two.mib", "bb"}, {"three b.bin", std::string(5000, 'c')}};
    const auto pair = fixture::WadPair(files);
    dir.Write("GAME.WAD", pair.wad);
    dir.Write("GAME.STR", pair.str);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.STR", "GAME.WAD", {files[0].second, files[1].second, files[2].second}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
