#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScarfaceRezFixture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeRez;

class ScarfaceRez : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("scarface-rez")};
    kit::ScratchFolder dir;
};

using kit::Le32;

const char* const kSampleList = "00000800|00000300|00000030|00000009|00000022|file000001.png\r\n"
                                "00001000|00000020|00000000|00000007|00000011|file000000.dat\r\n"
                                "00001800|00000003|00000048|00000000|00000033|file000002.dat\r\n";

} // namespace

TEST_F(ScarfaceRez, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Scarface MPR|Hard Rock Casino *.REZ",
                                .open1 = "REZ File(*.REZ)|*.REZ|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(ScarfaceRez, ListsInOffsetOrderNumberedInTableOrder)
{
    dir.Write("GAME.REZ", fixture::SampleRez());
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.REZ").failed);
    EXPECT_EQ(dir.Read("GAME.REZ-LBA.TXT"), kSampleList);
    EXPECT_EQ(dir.Read("GAME.REZ-rez.tbl"), fixture::RezDirectory(fixture::SampleRezRecords(), 0x2000));

    // Without the tail's marker the scan stops on D's own word, so the
    // locator is taken 20 bytes earlier, inside a record whose patch would
    // overwrite it: refused.
    std::string noMarker = fixture::SampleRez();
    noMarker.replace(noMarker.size() - 2048, 4, Le32(0));
    dir.Write("NOMARK.REZ", noMarker);
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "NOMARK.REZ").message.rfind("Code 101t - ", 0), 0u);
}

TEST_F(ScarfaceRez, DirectoryOfEmptyRecordsListsNothing)
{
    dir.Write("EMPTY.REZ", MakeRez({{0, 0, 0, 0}, {0, 0, 0, 0}}, 0x800));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.REZ").failed);
    EXPECT_EQ(dir.Read("EMPTY.REZ-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.REZ.tqx"), "");
}

TEST_F(ScarfaceRez, RebuildAppendsThePatchedDirectoryAndPointsTheLocatorAtIt)
{
    dir.Write("GAME.REZ", fixture::SampleRez());
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.REZ").failed);
    const std::string rebuilt = fixture::SampleRez().substr(0, 0x2000);
    dir.Write("NEW-GAME.REZ", rebuilt);
    dir.Write("GAME.REZ-relink-LBA.TXT", "00000800|00000305|00000030|00000009|00000022|file000001.png\r\n"
                                         "00001000|00000020|00000000|00000007|00000011|file000000.dat\r\n"
                                         "00002000|00000003|00000048|00000005|00000044|file000002.dat\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.REZ");
    ASSERT_FALSE(result.failed) << result.message;

    // Start, size and column 4 are written; column 5 is not.
    auto records = fixture::SampleRezRecords();
    records[2].size = 0x305;
    records[3].start = 0x2000;
    records[3].id = 5;
    EXPECT_EQ(dir.Read("GAME.REZ-rez.tbl"), fixture::RezDirectory(records, 0x2000)) << "kept, patched";
    EXPECT_TRUE(dir.Read("NEW-GAME.REZ") == rebuilt + fixture::RezDirectory(records, 0x2000));

    // The side table stays, so a second run appends once more and the
    // locator follows the newest copy.
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAME.REZ").failed);
    const std::string twice = dir.Read("NEW-GAME.REZ");
    const std::string copy = fixture::RezDirectory(records, 0x2000);
    EXPECT_TRUE(twice == rebuilt + copy + fixture::RezDirectory(records, static_cast<std::uint32_t>(0x2000 + copy.size())));

    dir.Write("NEW-GAME.REZ", rebuilt + fixture::RezDirectory(records, 0x2000));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "NEW-GAME.REZ").failed);
    EXPECT_EQ(dir.Read("NEW-GAME.REZ-LBA.TXT"), "00000800|00000305|00000030|00000009|00000022|file000001.png\r\n"
                                               "00001000|00000020|00000000|00000007|00000011|file000000.dat\r\n"
                                               "00002000|00000003|00000048|00000005|00000033|file000002.dat\r\n");
}

TEST_F(ScarfaceRez, Failures)
{
    const std::string d = dir.Path();
    dir.Write("GAME.REZ", fixture::SampleRez());
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.REZ").message, "Code 101 - Error Opening " + dir.File("MISSING.REZ"));

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.REZ").message, "Code 401 - Error Opening " + dir.File("GAME.REZ-rez.tbl"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.REZ").failed);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.REZ").message,
              "Code 402 - Error Opening " + dir.File("GAME.REZ-relink-LBA.TXT"));
    dir.Write("GAME.REZ-relink-LBA.TXT", kSampleList);
    std::remove(dir.File("GAME.REZ.tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.REZ").message, "Code 404- Error Opening " + dir.File("GAME.REZ.tqx"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.REZ").failed);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.REZ").message, "Code 403 - Error Opening " + dir.File("NEW-GAME.REZ"));
}

TEST_F(ScarfaceRez, HostileArchivesEndInAnError)
{
    const std::string valid = fixture::SampleRez();
    std::string locatorAhead = valid;  // D behind its own locator
    locatorAhead.replace(0x2000 + 4 * 24, 4, Le32(0x2000 + 4 * 24 + 8));
    std::string entryOutside = valid;
    entryOutside.replace(0x2000, 4, Le32(0x7FFFFFF0));
    const std::string cases[] = {
        std::string(100, 'x'),
        std::string(0x3000, '\0'),  // no locator at all
        valid.substr(0, valid.size() - 1),
        locatorAhead,
        entryOutside,
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.REZ", cases);
}

TEST_F(ScarfaceRez, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.REZ", fixture::SampleRez());
    const auto records = fixture::SampleRezRecords();
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.REZ", "", {records[2].data, records[0].data, records[3].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(dir.Exists("GAME.REZ-rez.tbl"));
}

TEST_F(ScarfaceRez, ALocatorInTheKeptBytesOfARecordIsAccepted)
{
    // D sits in record 0's kept bytes (+16), so the scan stops on record 1's
    // column 5 twenty bytes later: no patch touches either word.
    constexpr std::uint32_t kDirectory = 0x1800;
    const std::string first(0x10, 'a'), second(0x30, 'b');
    kit::FixtureBytes rez;
    rez.At(0x800).Raw(first).At(0x1000).Raw(second).At(kDirectory);
    rez.U32LE(0x800).U32LE(0x10).U32LE(1).U32LE(2).U32LE(kDirectory).U32LE(0);
    rez.U32LE(0x1000).U32LE(0x30).U32LE(0).U32LE(0x55).Zeros(8);
    rez.Zeros(24 + 2048);
    dir.Write("GAME.REZ", rez.Bytes());
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.REZ");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.REZ-LBA.TXT"), "00000800|00000010|00000000|00000001|00000002|file000000.dat\r\n"
                                            "00001000|00000030|00000018|00000000|00000055|file000001.dat\r\n");
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.REZ", "", {first, second}},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
