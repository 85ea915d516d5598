/*
 * Runs the ico-bf plugin over archives built in memory and compares its list, its .tqx file and
 * the rebuilt archive byte for byte. A test writes an archive to the scratch folder and lists it
 * with ExtractLba; a rebuild also needs the NEW- copy and a relink list in place before
 * RebuildLba. Each list line gives start, size, the file position of the record's start field, and
 * the name.
 */
#include "FixtureBytes.h"
#include "IcoBfFixture.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeIcoBf;

class IcoBf : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("ico-bf")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(IcoBf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 ICO DATA |*.BF",
                                .open1 = "BF File(*.BF)|*.BF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(IcoBf, ListsNamesAsStoredAndWithinTheirField)
{
    // Record i keeps its start at 4 + 40 * i + 32, so the third column runs 0x24, 0x4C, 0x74. The
    // second name fills all 32 bytes without a NUL; reading on would pull in the start field
    // behind it.
    dir.Write("DATA.BF", MakeIcoBf(fixture::SampleIcoEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BF").failed);
    EXPECT_EQ(dir.Read("DATA.BF-LBA.TXT"), "00000800|0000012C|00000024|castle/gate door.pss\r\n"
                                           "00001000|00001388|0000004C|" + std::string(32, 'n') + "\r\n"
                                           "00002800|00000001|00000074|yorda.bin\r\n");
}

TEST_F(IcoBf, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.BF", MakeIcoBf({}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BF").failed);
    EXPECT_EQ(dir.Read("EMPTY.BF-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.BF.tqx"), "");
}

TEST_F(IcoBf, RebuildPatchesOnlyStartAndSize)
{
    const std::string bf = MakeIcoBf(fixture::SampleIcoEntries());
    dir.Write("DATA.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BF").failed);
    dir.Write("NEW-DATA.BF", bf);
    // The middle record has no line here, so its start and size must come through unchanged.
    dir.Write("DATA.BF-relink-LBA.TXT", "00000800|00000222|00000024|castle/gate door.pss\r\n"
                                        "00001800|00000333|00000074|yorda.bin\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "DATA.BF").failed);
    std::string expected = bf;
    expected.replace(0x24, 8, std::string("\x00\x08\x00\x00\x22\x02\x00\x00", 8));
    expected.replace(0x74, 8, std::string("\x00\x18\x00\x00\x33\x03\x00\x00", 8));
    EXPECT_TRUE(dir.Read("NEW-DATA.BF") == expected) << "only +32 to +39 of the relinked records change";
}

TEST_F(IcoBf, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"DATA.BF", MakeIcoBf(fixture::SampleIcoEntries())});
}

TEST_F(IcoBf, HostileArchivesEndInAnError)
{
    const std::string valid = MakeIcoBf(fixture::SampleIcoEntries());
    std::string hugeCount = valid;
    // Byte 3 is the top of the little-endian count, so 3 becomes 0x7F000003. The cut at 2 splits
    // the count, and the cut at 80 drops record 1's size word.
    hugeCount[3] = '\x7f';
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BF", {hugeCount, valid.substr(0, 2), valid.substr(0, 80)});
}

TEST_F(IcoBf, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleIcoEntries();
    dir.Write("DATA.BF", MakeIcoBf(entries));
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.BF", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
