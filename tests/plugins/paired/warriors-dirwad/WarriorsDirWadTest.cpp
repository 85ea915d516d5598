#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "WarriorsDirFixture.h"

#include <gtest/gtest.h>

namespace {

std::string IndexOf(std::initializer_list<std::uint32_t> starts)
{
    kit::FixtureBytes index;
    for (std::uint32_t start : starts)
        index.U32LE(start).Raw("TarqTarq");
    return index.Bytes();
}

const std::vector<fixture::WarriorsRecord> kRecords = {
    {0x0, 0x1234, 0xAAAAAAAA},
    {0x1800, 0x20, 0xBBBBBBBB},
    {0x2000, 0x0, 0xCCCCCCCC},
};

class WarriorsDirWad : public kit::PairedPluginTest {
protected:
    WarriorsDirWad() : PairedPluginTest("warriors-dirwad", "GAME.WAD", "GAME.DIR") {}
};

} // namespace

TEST_F(WarriorsDirWad, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 The Warriors *.DIR | *.WAD",
                                .open1 = "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|",
                                .open2 = "DIR File(*.DIR)|*.DIR|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".wad", ".dir"}});
}

TEST_F(WarriorsDirWad, ListsNumberedRecordsNamedAfterTheTable)
{
    // The WAD file is never opened: it need not exist.
    dir.Write("GAME.DIR", fixture::WarriorsDir(kRecords));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.DIR-LBA.TXT"), "00000000|00001234|00000010|file0000.dat\r\n"
                                            "00001800|00000020|0000001C|file0001.dat\r\n"
                                            "00002000|00000000|00000028|file0002.dat\r\n");
    EXPECT_EQ(dir.Read("GAME.DIR.tqx"), IndexOf({0x0, 0x1800, 0x2000}));
    EXPECT_FALSE(dir.Exists("GAME.WAD-LBA.TXT"));
}

TEST_F(WarriorsDirWad, NumbersPastFourDigitsGrow)
{
    std::vector<fixture::WarriorsRecord> records(10001, {0x800, 1, 0});
    dir.Write("GAME.DIR", fixture::WarriorsDir(records));
    ASSERT_FALSE(Extract().failed);
    const std::string list = dir.Read("GAME.DIR-LBA.TXT");
    const std::string last = "00000800|00000001|0001D4D0|file10000.dat\r\n";
    ASSERT_GE(list.size(), last.size());
    EXPECT_EQ(list.substr(list.size() - last.size()), last);
}

TEST_F(WarriorsDirWad, ZeroCountListsNothing)
{
    dir.Write("GAME.DIR", fixture::WarriorsDir(kRecords, 0));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.DIR-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("GAME.DIR.tqx"), "");
}

TEST_F(WarriorsDirWad, RebuildPatchesStartAndSizeOfAFreshCopy)
{
    const std::string table = fixture::WarriorsDir(kRecords);
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00001300|00000010|file0000.dat\r\n"
                                      "00001800|00000020|0000001C|file0001.dat\r\n"
                                      "00002000|00000801|00000028|file0002.dat\r\n"));
    const std::string patched = dir.Read("NEW-GAME.DIR");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x14), 0x1300u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x28), 0x2000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x2C), 0x801u);
    // Only fields 0 and 1 of the records may differ; the kept words stay.
    std::string masked = patched;
    for (std::size_t record : {0x10, 0x1C, 0x28})
        masked.replace(record, 8, table, record, 8);
    EXPECT_TRUE(masked == table);
    EXPECT_TRUE(dir.Read("GAME.DIR") == table) << "the DIR file itself is never changed";
}

TEST_F(WarriorsDirWad, Failures)
{
    dir.Write("GAME.DIR", fixture::WarriorsDir(kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"GAME.WAD", "GAME.DIR", "NONE.DIR", "GONE.DIR"});
}

TEST_F(WarriorsDirWad, HostileTablesEndInAnError)
{
    const std::string valid = fixture::WarriorsDir(kRecords);
    const std::string cases[] = {
        fixture::WarriorsDir(kRecords, 0xFFFFFFFF),  // count far past the end
        fixture::WarriorsDir(kRecords, 4),           // one record too many
        valid.substr(0, valid.size() - 5),           // last record's size cut short
        valid.substr(0, 3),                          // no whole count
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

TEST_F(WarriorsDirWad, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::WarriorsPair({std::string(3000, 'a'), "bb", std::string(5000, 'c')});
    dir.Write("GAME.DIR", files.dir);
    dir.Write("GAME.WAD", files.wad);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.WAD", "GAME.DIR", {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
