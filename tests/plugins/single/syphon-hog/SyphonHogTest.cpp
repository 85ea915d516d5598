/*
 * Exercises the plugin on HOG archives, whose table holds only offsets: N starts relative to the
 * data base and one closing offset. Extraction derives each size from the distance to the next
 * offset. The rebuild stores the new starts and takes the closing offset from the end of the NEW-
 * file, so listed sizes are not written anywhere. The tests build an archive, extract it, supply a
 * NEW- file and relink list where needed, and compare exact bytes.
 */
#include "FixtureBytes.h"
#include "HogFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeHog;

using kit::Le32;

class SyphonHog : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("syphon-hog")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(SyphonHog, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Syphon Filter The Omega Strain *.HOG",
                                .open1 = "HOG File(*.HOG)|*.HOG|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

// The first entry has 3000 bytes and is filled to 4096, so its size reads 0x1000. The last one
// ends at the closing offset: 0x3000 - 0x1800 = 0x1800. LbaPos is the place of the entry's own
// offset word, from 0x20 in steps of 4.
TEST_F(SyphonHog, SizesRunToTheNextOffsetFillIncluded)
{
    dir.Write("GAME.HOG", MakeHog(fixture::SampleHogEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.HOG").failed);
    EXPECT_EQ(dir.Read("GAME.HOG-LBA.TXT"), "00000800|00001000|00000020|snd\\a.vag\r\n"
                                            "00001800|00000800|00000024|b.bin\r\n"
                                            "00002000|00001800|00000028|lvl\\c.dat\r\n");
}

TEST_F(SyphonHog, EmptyArchiveListsNothing)
{
    // Even with no entries the fixture writes one closing offset, which is 0.
    dir.Write("EMPTY.HOG", MakeHog({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.HOG").failed);
    EXPECT_EQ(dir.Read("EMPTY.HOG-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.HOG.tqx"), "");
}

TEST_F(SyphonHog, RebuildStoresOffsetsAndTheClosingOffsetFromTheRebuiltBase)
{
    const std::string original = MakeHog(fixture::SampleHogEntries());
    // The extra 0x1000 bytes bring the file to 0x4800, and the base differs from the 0x800 of the
    // extracted archive, so a base remembered from there would give other offsets.
    std::string rebuilt = original + std::string(0x1000, 'g');
    rebuilt.replace(16, 4, Le32(0x400));  // the base is read from the file being patched
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.HOG", original,
                                                  "00000800|00000C00|00000020|snd\\a.vag\r\n"
                                                  "00001800|00000800|00000024|b.bin\r\n"
                                                  "00002000|00002388|00000028|lvl\\c.dat\r\n",
                                                  rebuilt}));
    std::string expected = rebuilt;
    // The starts become 0x800 - 0x400 = 0x400, then 0x1400 and 0x1C00. The closing slot gets
    // 0x4800 - 0x400 = 0x4400; the last line's start and size would give only 0x3F88.
    expected.replace(0x20, 16, Le32(0x400) + Le32(0x1400) + Le32(0x1C00) +
                                   Le32(static_cast<std::uint32_t>(rebuilt.size() - 0x400)));
    EXPECT_TRUE(dir.Read("NEW-GAME.HOG") == expected) << "only the offsets change";
}

TEST_F(SyphonHog, EmptyRelinkListStillClosesTheLastEntryAtTheEnd)
{
    const std::string original = MakeHog(fixture::SampleHogEntries());
    dir.Write("GAME.HOG", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.HOG").failed);
    dir.Write("NEW-GAME.HOG", original + "grown");
    dir.Write("GAME.HOG-relink-LBA.TXT", "");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.HOG");
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = original + "grown";
    // The closing offset is the fourth slot, 0x20 + 3 * 4 = 0x2C. The five added bytes make it
    // 0x3805 - 0x800 = 0x3005, while the three starts keep their values.
    expected.replace(0x2C, 4, Le32(static_cast<std::uint32_t>(expected.size() - 0x800)));
    EXPECT_TRUE(dir.Read("NEW-GAME.HOG") == expected) << "the header word behind the base stays; the closing slot moves";
}

TEST_F(SyphonHog, RebuildRefusesADirectoryThatTheHeadDoesNotHold)
{
    const std::string original = MakeHog(fixture::SampleHogEntries());
    dir.Write("GAME.HOG", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.HOG").failed);
    std::string rebuilt = original;
    // With a base of 0 the offset table at 0x20 no longer lies in front of the data. The start
    // 0x30 is not below that base, so the start alone gives no reason to refuse, and the file must
    // stay as it was.
    rebuilt.replace(16, 4, Le32(0));
    dir.Write("NEW-GAME.HOG", rebuilt);
    dir.Write("GAME.HOG-relink-LBA.TXT", "00000030|00000C00|00000020|snd\\a.vag\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.HOG");
    EXPECT_EQ(result.message.substr(0, 10), "Code 408d ");
    EXPECT_TRUE(dir.Read("NEW-GAME.HOG") == rebuilt);
}

TEST_F(SyphonHog, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.HOG", MakeHog(fixture::SampleHogEntries())});
}

TEST_F(SyphonHog, HostileArchivesEndInAnError)
{
    const std::string valid = MakeHog(fixture::SampleHogEntries());
    std::string hugeCount = valid;
    hugeCount[7] = '\x7f';
    std::string descending = valid;
    // The second offset now exceeds the third, 0x10000 against 0x1800, so a plain subtraction for
    // the second entry's size would go below zero.
    descending.replace(0x24, 4, Le32(0x10000));
    std::string namesOutside = valid;
    namesOutside.replace(12, 4, Le32(0x7FFFFFFF));
    // The names start at 0x30 and the first takes 10 bytes with its NUL, so the cut leaves "b."
    // unterminated.
    std::string noNul = valid.substr(0, 0x30 + 12);
    const std::string cases[] = {hugeCount, descending, namesOutside, noNul, valid.substr(0, 14)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.HOG", cases);
}

TEST_F(SyphonHog, RoundTripThroughTheFourSteps)
{
    // The expected contents include the fill, because extraction cannot tell it from data.
    const auto entries = fixture::SampleHogEntries();
    dir.Write("GAME.HOG", MakeHog(entries));
    // Each size is the distance to the next start, and the rebuild fills the
    // last entry up to a sector as well: whole sectors keep sizes unchanged.
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.HOG", "", fixture::HogListedData(entries)},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder, 2048); });
    EXPECT_EQ(problem, "");
}
