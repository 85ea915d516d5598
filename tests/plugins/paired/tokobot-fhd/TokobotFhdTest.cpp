#include "FhdFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

class TokobotFhd : public kit::PairedPluginTest {
protected:
    TokobotFhd() : PairedPluginTest("tokobot-fhd", "DATA.BIN", "DATA.FHD") {}
};

using kit::Hex8;

std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value)
{
    return bytes.replace(at, 4, kit::FixtureBytes().U32LE(value).Bytes());
}

} // namespace

TEST_F(TokobotFhd, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Tokobot Project|Zero3 *.fhd|*.bin",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .open2 = "FHD File(*.FHD)|*.FHD|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "DHF Header", "", ".bin", ".fhd"}});
}

TEST_F(TokobotFhd, ListsSlotsWithDataByStartWithBothNameParts)
{
    fixture::FhdLayout l;
    dir.Write("DATA.FHD", fixture::Fhd({{3, 0x30, "data/", "c.bin"},
                                        {0xFFFFFFFF, 0x99, "skip/", "me"},
                                        {1, 0x10, "data/", "a.bin"},
                                        {1, 0x20, "", "b.bin"}},
                                       &l));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA.FHD-LBA.TXT"), "00000800|00000010|" + Hex8(l.sectors + 8) + "|data\\a.bin\r\n"
                                            "00000800|00000020|" + Hex8(l.sectors + 12) + "|b.bin\r\n"
                                            "00001800|00000030|" + Hex8(l.sectors) + "|data\\c.bin\r\n");
}

TEST_F(TokobotFhd, RebuildWritesTheSectorAndBothSizesOfTheSlot)
{
    fixture::FhdLayout l;
    const std::string table = fixture::Fhd({{0, 0x10, "", "a"}, {1, 0x20, "", "b"}}, &l);
    ASSERT_TRUE(ListAndRebuild(table, "00002000|00001000|" + Hex8(l.sectors + 4) + "|b\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-DATA.FHD");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, l.sectors + 4), 4u);
    EXPECT_EQ(kit::LoadU32LE(patched, l.sizes + 4), 4096u);
    EXPECT_EQ(kit::LoadU32LE(patched, l.doubleSizes + 4), 8192u);
    std::string masked = patched;
    for (std::size_t at : {l.sectors + 4, l.sizes + 4, l.doubleSizes + 4})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table) << "only the slot's three words change";
}

TEST_F(TokobotFhd, RebuildRefusesValuesItCannotStore)
{
    fixture::FhdLayout l;
    dir.Write("DATA.FHD", fixture::Fhd({{0, 0x10, "", "a"}, {1, 0x20, "", "b"}}, &l));
    ASSERT_FALSE(Extract().failed);
    const std::string relink = dir.File("DATA.FHD-relink-LBA.TXT");
    const struct {
        std::string line, message;
    } cases[] = {
        {"00000801|00000010|" + Hex8(l.sectors) + "|a",
         "Code 408s - Error!!! the start 00000801 of line 1 of " + relink + " is not a multiple of 2048 bytes"},
        {"00000800|80000000|" + Hex8(l.sectors) + "|a",
         "Code 408 - Error!!! the size 2147483648 of line 1 of " + relink + ", doubled, does not fit"},
        {"00000800|00000010|" + Hex8(l.sectors + 2) + "|a",
         "Code 402p - Error!!! the position " + Hex8(l.sectors + 2) + " of line 1 of " + relink + " is no slot"},
        {"00000800|00000010|" + Hex8(l.sectors + 8) + "|a",
         "Code 402p - Error!!! the position " + Hex8(l.sectors + 8) + " of line 1 of " + relink + " is no slot"},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.FHD-relink-LBA.TXT", c.line + "\r\n");
        const std::string message = Rebuild().message;
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_FALSE(dir.Exists("NEW-DATA.FHD"));
    }
}

TEST_F(TokobotFhd, Failures)
{
    const std::string table = fixture::Fhd({{0, 0x10, "", "a"}});
    dir.Write("DATA.FHD", table);
    kit::ExpectPairedStepFailures(plugin, dir, {"DATA.BIN", "DATA.FHD", "NONE.FHD", "GONE.FHD"});

    for (const std::string& bad : {"XDHF" + table.substr(4), table.substr(0, 3)}) {
        dir.Write("BAD.FHD", bad);
        EXPECT_EQ(Extract("BAD.FHD").message, "Code 101a - invalid file header " + dir.File("BAD.FHD"));
        EXPECT_FALSE(dir.Exists("BAD.FHD-LBA.TXT"));
    }
}

TEST_F(TokobotFhd, HostileTablesEndInAnError)
{
    fixture::FhdLayout l;
    const std::string valid = fixture::Fhd({{0, 0x10, "d/", "a"}}, &l);
    // One slot: P at 48, Z at 52, U at 56, Q at 60, name parts at 68.
    const struct {
        std::string table, what;
    } cases[] = {
        {WithWord(valid, 12, 0x40000000), "the sector table of 1073741824 records at 48"},
        {WithWord(valid, 16, 0xFFFFFFF0), "the size table of 1 records at 4294967280"},
        {WithWord(valid, 24, 0x7FFFFFFF), "the second size table of 1 records at 2147483647"},
        {WithWord(valid, 28, 80), "the name table of 1 records at 80"},
        {WithWord(valid, l.names, 0xFFFFFFFF), "a name at 4294967297 (1 bytes) lies past the end"},
        {WithWord(valid, l.names + 4, 0x7FFFFFFF), "a name at 2147483647 (1 bytes) lies past the end"},
        {valid.substr(0, valid.size() - 1), "a name runs to the end of the file without its terminating NUL"},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.FHD", c.table);
        const std::string message = Extract().message;
        EXPECT_EQ(message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.FHD") + ": " + c.what, 0),
                  0u)
            << message;
    }
    dir.Write("DATA.FHD", WithWord(valid, l.sectors, 0x200000));
    EXPECT_EQ(Extract().message.rfind("Code 101o", 0), 0u) << "a sector whose start lies beyond 4 GiB";
}

TEST_F(TokobotFhd, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::FhdPair(
        {{"one.pmf", std::string(3000, 'a')}, {"two.at3", "bb"}, {"three.gim", std::string(5000, 'c')}});
    dir.Write("DATA.FHD", files.fhd);
    dir.Write("DATA.BIN", files.bin);
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.BIN", "DATA.FHD", files.listed},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
