#include "FixtureBytes.h"
#include "MkuBinFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

class MkuArchive : public kit::PairedPluginTest {
protected:
    MkuArchive() : PairedPluginTest("mku-archive", "ARCHIVE.IMP", "ARCHIVE.BIN") {}
};

} // namespace

TEST_F(MkuArchive, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Mortal Kombat Unchained ARCHIVE.  *.BIN| *.IMP",
                                .open1 = "IMP File(*.IMP)|*.IMP|All files (*.*)|*.*|",
                                .open2 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "iMp Header", "", ".imp", ".bin"}});
}

TEST_F(MkuArchive, ListsTheRecordsAfterTheFirstMarker)
{
    // A header longer than one search chunk, and a second marker inside a name.
    const std::string header(70000, 'h');
    dir.Write("ARCHIVE.BIN",
        fixture::MkuBin({{"ui/menu main.tex", 0x800, 0x10}, {"x" + fixture::kMkuMarker, 0, 3}}, header));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    const std::size_t first = header.size() + 7;
    char expected[200];
    std::snprintf(expected, sizeof expected, "00000800|00000010|%08zX|ui\\menu_main.tex\r\n", first + 6 + 16);
    std::string list = expected;
    std::snprintf(expected, sizeof expected, "00000000|00000003|%08zX|", first + 68 + 6 + 8);
    EXPECT_EQ(dir.Read("ARCHIVE.BIN-LBA.TXT").substr(0, list.size() + 27), list + expected);
}

TEST_F(MkuArchive, MarkerAtTheStartAndNoRecords)
{
    dir.Write("ARCHIVE.BIN", fixture::MkuBin({{"a.bin", 0x800, 1}}, ""));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("ARCHIVE.BIN-LBA.TXT"), "00000800|00000001|00000012|a.bin\r\n");
    dir.Write("ARCHIVE.BIN", fixture::MkuBin({}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("ARCHIVE.BIN-LBA.TXT"), "");
}

TEST_F(MkuArchive, RebuildPatchesStartAndSizeOnly)
{
    const std::string table = fixture::MkuBin({{"a.bin", 0x800, 1}, {"bb.bin", 0x1000, 2}});
    dir.Write("ARCHIVE.BIN", table);
    ASSERT_FALSE(Extract().failed);
    const std::size_t second = 13 + 57 + 12;
    char relink[200];
    std::snprintf(
        relink, sizeof relink, "00000800|00000001|00000018|a.bin\r\n00002000|00001234|%08zX|bb.bin\r\n", second);
    dir.Write("ARCHIVE.BIN-relink-LBA.TXT", relink);
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;
    const std::string patched = dir.Read("NEW-ARCHIVE.BIN");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, second), 0x2000u);
    EXPECT_EQ(kit::LoadU32LE(patched, second + 12), 0x1234u);
    std::string masked = patched;
    for (std::size_t at : {second, second + 12})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table);
}

TEST_F(MkuArchive, Failures)
{
    dir.Write("ARCHIVE.BIN", fixture::MkuBin({{"a.bin", 0x800, 1}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"ARCHIVE.IMP", "ARCHIVE.BIN", "NONE.BIN", "GONE.BIN"});
    dir.Write("BAD.BIN", std::string("HEADER\x66\x52\xD3\xC7\x2E\xEE", 12));
    EXPECT_EQ(Extract("BAD.BIN").message, "Code 101a - invalid file header " + dir.File("BAD.BIN"));
    EXPECT_FALSE(dir.Exists("BAD.BIN-LBA.TXT"));
    EXPECT_FALSE(dir.Exists("BAD.BIN.tqx"));
}

TEST_F(MkuArchive, CutOrHostileRecordsEndInAnError)
{
    const std::string valid = fixture::MkuBin({{"a.bin", 0x800, 1}, {"b.bin", 0x1000, 2}});
    std::string hugeName = fixture::MkuBin({}) + std::string("\xFF\xFF", 2) + std::string(70000, 'n');
    const struct {
        std::string table, what;
    } cases[] = {
        {valid.substr(0, valid.size() - 1), "a record at 70 (57 bytes) lies past the end"},
        {valid.substr(0, valid.size() - 40), "a record at 70 (57 bytes) lies past the end"},
        {valid + "\x05", "a read at 127 (2 bytes) lies past the end"},
        {hugeName, "the name of entry 0 is longer than a list line holds"},
    };
    for (const auto& c : cases) {
        dir.Write("ARCHIVE.BIN", c.table);
        const auto result = Extract();
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file ", 0), 0u) << result.message;
        EXPECT_NE(result.message.find(c.what), std::string::npos) << result.message;
    }
}

TEST_F(MkuArchive, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files = fixture::MkuPair(
        {{"one.tex", payloads[0]}, {"snd/two b.vag", payloads[1]}, {"three.bin", payloads[2]}});
    dir.Write("ARCHIVE.BIN", files.bin);
    dir.Write("ARCHIVE.IMP", files.imp);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "ARCHIVE.IMP", "ARCHIVE.BIN", payloads},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
