/*
 * Lists and rebuilds WAD archives made in memory, then compares the files the xiaolin-wad plug-in
 * leaves in a scratch folder. ExtractLba turns the archive into lines of start, size, record
 * position and name; RebuildLba reads an edited list and patches the NEW- copy. The records hold
 * sizes and sector counts but no starts, so the cases check how counts are summed on listing and
 * worked out again on rebuild.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"
#include "XiaolinWadFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeXiaolinWad;

// GoogleTest creates a new object of this class for each test, so plugin and dir are set up anew
// each time.
class XiaolinWad : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("xiaolin-wad")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(XiaolinWad, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Xiaolin Showdown |*.WAD",
                                .open1 = "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(XiaolinWad, StartsAddUpTheSectorCountsSlackIncluded)
{
    // The directory sector at 0x800 and one gap sector put the first entry at 0x1000. Its 300
    // bytes take one sector plus one of slack, so the next starts at 0x2000; 5000 bytes take
    // three, giving 0x3800. The third column is the position of the size field, 0x18 + 16 * i.
    dir.Write("LEVEL.WAD", MakeXiaolinWad("data:/x", fixture::SampleXiaolinEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "LEVEL.WAD").failed);
    EXPECT_EQ(dir.Read("LEVEL.WAD-LBA.TXT"), "00001000|0000012C|00000018|data$\\x\\tex\\a\r\n"
                                             "00002000|00001388|00000028|data$\\x\\snd.vag\r\n"
                                             "00003800|00000001|00000038|data$\\x\\end.bin\r\n");
}

TEST_F(XiaolinWad, OnlyTheRootListsNothing)
{
    // The count field is 1 here, because it includes the root.
    dir.Write("ROOT.WAD", MakeXiaolinWad("root", {}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ROOT.WAD").failed);
    EXPECT_EQ(dir.Read("ROOT.WAD-LBA.TXT"), "");
}

TEST_F(XiaolinWad, RebuildWritesSizesAndTheLeastSectorCounts)
{
    const std::string wad = MakeXiaolinWad("data", fixture::SampleXiaolinEntries());
    dir.Write("LEVEL.WAD", wad);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "LEVEL.WAD").failed);
    dir.Write("NEW-LEVEL.WAD", wad);
    // Starts that differ from the layout are not written: the records hold none.
    dir.Write("LEVEL.WAD-relink-LBA.TXT", "0000AAAA|00000801|00000018|data\\tex\\a\r\n"
                                          "0000BBBB|00000000|00000028|data\\snd.vag\r\n"
                                          "0000CCCC|00000800|00000038|data\\end.bin\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "LEVEL.WAD").failed);

    // Each patch spans the size, an untouched word and the sector count: 0x801 bytes need 2
    // sectors, 0 bytes none, 0x800 exactly 1. The length 12 is needed because the literals contain
    // NUL bytes.
    std::string expected = wad;
    expected.replace(0x18, 12, std::string("\x01\x08\x00\x00\x11\x11\x11\x11\x02\x00\x00\x00", 12));
    expected.replace(0x28, 12, std::string("\x00\x00\x00\x00\x11\x11\x11\x11\x00\x00\x00\x00", 12));
    expected.replace(0x38, 12, std::string("\x00\x08\x00\x00\x11\x11\x11\x11\x01\x00\x00\x00", 12));
    EXPECT_TRUE(dir.Read("NEW-LEVEL.WAD") == expected) << "only sizes and sector counts change";
}

TEST_F(XiaolinWad, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"LEVEL.WAD", MakeXiaolinWad("data", fixture::SampleXiaolinEntries())});
}

TEST_F(XiaolinWad, HostileArchivesEndInAnError)
{
    const std::string valid = MakeXiaolinWad("data", fixture::SampleXiaolinEntries());
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        kit::FixtureBytes word;
        word.U32LE(value);
        bytes.replace(offset, 4, word.Bytes());
        return bytes;
    };
    // The gap of 0x300000 sectors alone comes to 6 GiB. The strings begin at 0x818, so the cut at
    // 0x820 leaves eight bytes of them.
    const std::string cases[] = {
        with(0, 0xFFFFFFFF),      // huge count
        with(0x800, 0x7FFFFFFF),  // root name outside the file
        with(0x80C, 0x7FFFFFFF),  // entry name outside the file
        with(16, 0x00300000),     // entries beyond 4 GiB
        valid.substr(0, 0x820),   // names cut off
        valid.substr(0, 10),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.WAD", cases);
}

TEST_F(XiaolinWad, RoundTripThroughTheFourSteps)
{
    auto entries = fixture::SampleXiaolinEntries();
    entries[0].slackSectors = 0;  // the rebuilt layout has no slack
    dir.Write("LEVEL.WAD", MakeXiaolinWad("data:/x", entries));
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "LEVEL.WAD", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
