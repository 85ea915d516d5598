#include "ConanHedFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

std::string IndexOf(std::initializer_list<std::uint32_t> starts)
{
    kit::FixtureBytes index;
    for (std::uint32_t start : starts)
        index.U32LE(start).Raw("TarqTarq");
    return index.Bytes();
}

const std::string kFullField(32, 'N');  // fills its field: no NUL before the used flag

// Ten records (440 bytes); three are used, with unused ones in between.
const std::vector<fixture::ConanRecord> kRecords = {
    fixture::kConanDmapRecord,
    {0x800, 0x10, "A B/C.bin", 1},
    {0x1000, 0x20, "unused.bin", 0},
    {0x1800, 0x30, "second.bin", 0xFFFFFFFF},
    {}, {}, {}, {}, {},
    {0x4000, 0x40, kFullField, 2},
};

class ConanHedDat : public kit::PairedPluginTest {
protected:
    ConanHedDat() : PairedPluginTest("conan-heddat", "GAME.DAT", "GAME.HED") {}
};

} // namespace

TEST_F(ConanHedDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 CONAN *.HED|*.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .open2 = "HED File(*.HED)|*.HED|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "dmap Header", "", ".dat", ".hed"}});
    // The processing-kind field reads empty but keeps its byte 0x02 at offset 10.
    const std::string module = kit::ReadFile(plugin.Path());
    ASSERT_GE(module.size(), 112u);
    EXPECT_EQ(module[module.size() - 112 + 32 + 10], '\x02');
}

TEST_F(ConanHedDat, ListsUsedRecordsNumberedWithoutGaps)
{
    // A rest shorter than a record is no record, even with a used flag in it.
    dir.Write("GAME.HED", fixture::ConanHed(kRecords, std::string(40, '\0') + "\x01"));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.HED-LBA.TXT"), "00000800|00000010|0000002C|0000-A_B\\C.bin\r\n"
                                            "00001800|00000030|00000084|0001-second.bin\r\n"
                                            "00004000|00000040|0000018C|0002-" + kFullField + "\r\n");
    EXPECT_EQ(dir.Read("GAME.HED.tqx"), IndexOf({0x800, 0x1800, 0x4000}));
    EXPECT_FALSE(dir.Exists("GAME.DAT-LBA.TXT"));
}

TEST_F(ConanHedDat, TooShortForARecordListsNothing)
{
    dir.Write("GAME.HED", fixture::ConanHed({fixture::kConanDmapRecord}).substr(0, 43));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.HED-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("GAME.HED.tqx"), "");
}

TEST_F(ConanHedDat, RebuildPatchesStartAndSizeOfAFreshCopy)
{
    const std::string table = fixture::ConanHed(kRecords);
    ASSERT_TRUE(ListAndRebuild(table, "00000800|00000011|0000002C|0000-A_B\\C.bin\r\n"
                                      "00001000|00000030|00000084|0001-second.bin\r\n"
                                      "00001800|00000040|0000018C|0002-" + kFullField + "\r\n"));
    const std::string patched = dir.Read("NEW-GAME.HED");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x30), 0x11u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x84), 0x1000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x18C), 0x1800u);
    // Names and used flags stay; only the listed records' start and size may differ.
    std::string masked = patched;
    for (std::size_t record : {0x2C, 0x84, 0x18C})
        masked.replace(record, 8, table, record, 8);
    EXPECT_TRUE(masked == table);
    EXPECT_TRUE(dir.Read("GAME.HED") == table) << "the HED file itself is never changed";
}

TEST_F(ConanHedDat, Failures)
{
    dir.Write("GAME.HED", fixture::ConanHed(kRecords));
    dir.Write("BAD.HED", fixture::ConanHed({{0, 0, "DMAP", 1}, {0x800, 1, "a", 1}}));
    dir.Write("TINY.HED", "dmap");
    kit::ExpectPairedStepFailures(plugin, dir, {"GAME.DAT", "GAME.HED", "NONE.HED", "GONE.HED"});
    for (const char* table : {"BAD.HED", "TINY.HED"}) {
        EXPECT_EQ(Extract(table).message, "Code 101a - invalid file header " + dir.File(table));
        EXPECT_FALSE(dir.Exists(std::string(table) + "-LBA.TXT"));
        EXPECT_FALSE(dir.Exists(std::string(table) + ".tqx"));
    }
}

TEST_F(ConanHedDat, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::ConanPair(
        {{"snd/a b.vag", std::string(3000, 'a')}, {"lvl/x.dat", "bb"}, {"z.bin", std::string(5000, 'c')}});
    dir.Write("GAME.HED", files.hed);
    dir.Write("GAME.DAT", files.dat);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.DAT", "GAME.HED", {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
