#include "ExtensionFromMagic.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "Tod2TblFixture.h"

#include <gtest/gtest.h>

namespace {

class Tod2TblBin : public kit::PairedPluginTest {
protected:
    Tod2TblBin() : PairedPluginTest("tod2-tblbin", "GAME.BIN", "GAME.TBL") {}
};

} // namespace

TEST_F(Tod2TblBin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Tales of Destiny 2 *.TBL | *.BIN",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .open2 = "TBL File(*.TBL)|*.TBL|All files (*.*)|*.*|",
                                .padding = 64,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(Tod2TblBin, SizesComeFromTheNextStartAndTheFill)
{
    dir.Write("GAME.BIN", std::string(0x2000, '\0'));
    dir.Write("GAME.TBL", fixture::Tbl({0, 0x1234, 0x2000}));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.TBL-LBA.TXT"), "00000000|00001200|00000000|file000000.dat\r\n"
                                            "00001200|00000DCC|00000008|file000001.dat\r\n"
                                            "00002000|00000000|00000010|file000002.dat\r\n");
    // Four bytes after the last record give its end.
    dir.Write("GAME.TBL", fixture::Tbl({0, 0x1234}) + kit::FixtureBytes().U32LE(0x2000).Bytes());
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAME.TBL-LBA.TXT"), "00000000|00001200|00000000|file000000.dat\r\n"
                                            "00001200|00000DCC|00000008|file000001.dat\r\n");
}

TEST_F(Tod2TblBin, ExtensionsAreGuessedAtTheStartThenTenBytesIn)
{
    kit::FixtureBytes bin;
    bin.Raw(std::string("IM3\0", 4)).At(0x40).Raw("0123456789BFFB").At(0x80).Raw("no guess here!").PadTo(0xC0);
    dir.Write("GAME.BIN", bin.Bytes());
    dir.Write("GAME.TBL", fixture::Tbl({0x0, 0x40, 0x80, 0xC0}));
    ASSERT_FALSE(Extract().failed);
    const std::string first = kelvo::ExtensionFromMagic(kelvo::MagicTable::Barbie, 0x00334D49);
    const std::string second = kelvo::ExtensionFromMagic(kelvo::MagicTable::Barbie, 0x42464642);
    ASSERT_NE(first, "dat");
    ASSERT_NE(second, "dat");
    EXPECT_EQ(dir.Read("GAME.TBL-LBA.TXT"), "00000000|00000040|00000000|file000000." + first + "\r\n"
                                            "00000040|00000040|00000008|file000001." + second + "\r\n"
                                            "00000080|00000040|00000010|file000002.dat\r\n"
                                            "000000C0|00000000|00000018|file000003.dat\r\n");
}

TEST_F(Tod2TblBin, RebuildWritesStartPlusFillAndKeepsTheSecondWord)
{
    const std::string table = fixture::Tbl({0x0, 0x1234, 0x2000});
    dir.Write("GAME.BIN", std::string(0x2000, '\0'));
    ASSERT_TRUE(ListAndRebuild(table, "00040000|00001234|00000000|a\r\n"
                                      "00050000|00001240|00000008|b\r\n"
                                      "00060000|00000000|00000010|c\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-GAME.TBL");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0), 0x4000Cu);
    EXPECT_EQ(kit::LoadU32LE(patched, 8), 0x50000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 16), 0x60000u);
    for (std::size_t at : {4u, 12u, 20u})
        EXPECT_EQ(patched.substr(at, 4), table.substr(at, 4));
}

TEST_F(Tod2TblBin, RebuildRefusesLinesItCannotStoreAndLeavesNoCopy)
{
    dir.Write("GAME.BIN", std::string(0x100, '\0'));
    dir.Write("GAME.TBL", fixture::Tbl({0x0, 0x40}));
    ASSERT_FALSE(Extract().failed);
    const struct {
        std::string line, message;
    } cases[] = {
        {"00000041|00000001|00000008|b\r\n", "Code 408s - Error!!! the start 00000041 of line 2"},
        {"00000040|00000001|00000018|b\r\n", "Code 402p - Error!!! the position 00000018 of line 2"},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.TBL-relink-LBA.TXT", "00000000|00000040|00000000|a\r\n" + c.line);
        const std::string message = Rebuild().message;
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_FALSE(dir.Exists("NEW-GAME.TBL"));
    }
}

TEST_F(Tod2TblBin, Failures)
{
    dir.Write("GAME.BIN", std::string(0x100, '\0'));
    dir.Write("GAME.TBL", fixture::Tbl({0x0, 0x40}));
    kit::ExpectPairedStepFailures(plugin, dir, {"GAME.BIN", "GAME.TBL", "NONE.TBL", "GONE.TBL", true});
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "NONE.BIN", dir.Path(), "GAME.TBL").message,
              "Code 104 - Error Opening " + dir.File("NONE.BIN"));
}

TEST_F(Tod2TblBin, DamagedTablesEndInAnError)
{
    dir.Write("GAME.BIN", std::string(0x100, '\0'));
    const struct {
        std::string table, what;
    } cases[] = {
        {fixture::Tbl({0x80, 0x40}), "record 1 starts before the end of the one before it"},
        {fixture::Tbl({0x0, 0x43, 0x40}), "record 2 starts before the end of the one before it"},
        {fixture::Tbl({0x0}) + "ab", "it ends inside the word after its last 8-byte record"},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.TBL", c.table);
        const std::string message = Extract().message;
        EXPECT_EQ(
            message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("GAME.TBL") + ": " + c.what, 0),
            0u)
            << message;
    }
}

TEST_F(Tod2TblBin, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files = fixture::TblPair(payloads);
    dir.Write("GAME.TBL", files.tbl);
    dir.Write("GAME.BIN", files.bin);
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.BIN", "GAME.TBL",
                             {payloads[0], payloads[1], payloads[2], ""}},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
