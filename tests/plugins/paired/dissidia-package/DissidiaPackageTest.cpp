#include "DissidiaPackageFixture.h"
#include "ExtensionFromMagic.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

class DissidiaPackage : public kit::PairedPluginTest {
protected:
    DissidiaPackage() : PairedPluginTest("dissidia-package", "PACKAGE.BIN", "PACKAGE_INFO.BIN") {}
};

std::string Padded(std::string head, std::size_t size)
{
    head.resize(size, 'p');
    return head;
}

} // namespace

TEST_F(DissidiaPackage, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Final Fantasy Dissidia *.bin|*.bin",
                                .open1 = "PACKAGE File(*.BIN)|PACKAGE.BIN|All files (*.*)|*.*|",
                                .open2 = "PACKAGE_INFO File(*.BIN)|PACKAGE_INFO.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "pack Header", "", "", ""}});
}

TEST_F(DissidiaPackage, ListsByStartAndNamesByPlaceWithTheGuessedExtension)
{
    kit::FixtureBytes package;
    package.Raw("zzzz").At(0x800).Raw(Padded("RIFF", 0x10)).At(0x1000).Raw("xy");
    dir.Write("PACKAGE.BIN", package.Bytes());
    dir.Write("PACKAGE_INFO.BIN", fixture::PackageInfo({{0x800, 0x10, 0x05}, {0x0, 4}, {0x1000, 2}}));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    const std::string riff = kelvo::ExtensionFromMagic(kelvo::MagicTable::DissidiaPackage, 0x46464952);
    EXPECT_EQ(dir.Read("PACKAGE_INFO.BIN-LBA.TXT"), "00000000|00000004|00000028|File000000.dat\r\n"
                                                    "00000800|00000010|00000018|File000001." + riff + "\r\n"
                                                    "00001000|00000002|00000038|File000002.dat\r\n");
    EXPECT_EQ(dir.Read("PACKAGE_INFO.BIN.tqx").size(), 36u);
    EXPECT_FALSE(dir.Exists("PACKAGE.BIN-LBA.TXT"));
}

TEST_F(DissidiaPackage, EqualStartsKeepRecordOrderAndACountOfZeroListsNothing)
{
    dir.Write("PACKAGE.BIN", std::string(0x20, 'd'));
    dir.Write("PACKAGE_INFO.BIN", fixture::PackageInfo({{0x10, 1}, {0x0, 2}, {0x10, 3}}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("PACKAGE_INFO.BIN-LBA.TXT"), "00000000|00000002|00000028|File000000.dat\r\n"
                                                    "00000010|00000001|00000018|File000001.dat\r\n"
                                                    "00000010|00000003|00000038|File000002.dat\r\n");

    dir.Write("PACKAGE_INFO.BIN", fixture::PackageInfo({{0x10, 1}}, 0));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("PACKAGE_INFO.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("PACKAGE_INFO.BIN.tqx"), "");
}

TEST_F(DissidiaPackage, RebuildWritesStartAndTheLow24BitsOfTheSizeOnly)
{
    const std::string table = fixture::PackageInfo({{0x800, 0x10, 0x05}, {0x0, 4, 0xAA}});
    dir.Write("PACKAGE.BIN", std::string(0x810, 'd'));
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00000004|00000028|File000000.dat\r\n"
                                      "00001000|00002000|00000018|File000001.dat\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-PACKAGE_INFO.BIN");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(patched.substr(0x18, 8), std::string("\x00\x10\x00\x00\x00\x20\x00\x05", 8));
    std::string masked = patched;
    masked.replace(0x18, 7, table, 0x18, 7);
    masked.replace(0x28, 7, table, 0x28, 7);
    EXPECT_TRUE(masked == table) << "only the start and the 24-bit size of listed records change";
    EXPECT_EQ(kit::LoadU32LE(patched, 0x2C), 0xAA000004u);
}

TEST_F(DissidiaPackage, ASizeBeyond24BitsIsRefusedAndLeavesNoCopy)
{
    dir.Write("PACKAGE.BIN", std::string(0x810, 'd'));
    dir.Write("PACKAGE_INFO.BIN", fixture::PackageInfo({{0x800, 0x10}, {0x0, 4}}));
    ASSERT_FALSE(Extract().failed);
    dir.Write("PACKAGE_INFO.BIN-relink-LBA.TXT", "00000000|00000004|00000028|File000000.dat\r\n"
                                                 "00001000|01000000|00000018|File000001.dat\r\n");
    const auto result = Rebuild();
    EXPECT_EQ(result.message.rfind("Code 408 - Error!!! the size 16777216 of line 2", 0), 0u) << result.message;
    EXPECT_FALSE(dir.Exists("NEW-PACKAGE_INFO.BIN"));
}

TEST_F(DissidiaPackage, Failures)
{
    dir.Write("PACKAGE.BIN", std::string(0x20, 'd'));
    dir.Write("PACKAGE_INFO.BIN", fixture::PackageInfo({{0x0, 4}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"PACKAGE.BIN", "PACKAGE_INFO.BIN", "NONE.BIN", "GONE.BIN"});

    std::string bad = fixture::PackageInfo({{0x0, 4}});
    bad[7] = 'K';
    dir.Write("BAD.BIN", bad);
    EXPECT_EQ(Extract("BAD.BIN").message, "Code 101a - invalid file header " + dir.File("BAD.BIN"));
    EXPECT_FALSE(dir.Exists("BAD.BIN-LBA.TXT"));
    EXPECT_FALSE(dir.Exists("BAD.BIN.tqx"));

    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "NOPACKAGE.BIN", dir.Path(), "PACKAGE_INFO.BIN").message,
              "Code 104 - Error Opening " + dir.File("NOPACKAGE.BIN"));
}

TEST_F(DissidiaPackage, HostileTablesEndInAnError)
{
    dir.Write("PACKAGE.BIN", std::string(0x20, 'd'));
    const std::string valid = fixture::PackageInfo({{0x0, 4}, {0x10, 0x10}});
    const struct {
        std::string table, what;
    } cases[] = {
        {fixture::PackageInfo({{0x0, 4}}, 0xFFFFFFFF), "the entry table of 4294967295 records at 24"},
        {valid.substr(0, valid.size() - 1), "the entry table of 2 records at 24"},
        {std::string("headpack\x01"), "a read at 8"},
        {fixture::PackageInfo({{0x10, 0x11}}), "an entry at 16 (17 bytes)"},
        {fixture::PackageInfo({{0xFFFFFFF0, 0x20}}), "an entry at 4294967280 (32 bytes)"},
    };
    for (const auto& c : cases) {
        dir.Write("PACKAGE_INFO.BIN", c.table);
        const auto result = Extract();
        EXPECT_NE(result.message.find("Code 101"), std::string::npos) << c.what;
        EXPECT_NE(result.message.find(c.what), std::string::npos) << result.message;
    }
}

TEST_F(DissidiaPackage, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "RIFFbb", std::string(5000, 'c')};
    const auto files = fixture::PackagePair(payloads);
    dir.Write("PACKAGE_INFO.BIN", files.info);
    dir.Write("PACKAGE.BIN", files.package);
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "PACKAGE.BIN", "PACKAGE_INFO.BIN", payloads},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
