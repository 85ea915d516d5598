/*
 * Checks the killzone-dat plugin on archives whose directory is a tree: folder entries point to
 * runs of child entries, and file entries hold an offset and a size. The walk from the root list
 * builds the paths and numbers the files, and the list is then put in data order. Positions are
 * worked out from the fixture's own bytes, because the directory moves with the length of the
 * names. Further tests cover loops, child offsets out of range, and rebuilds.
 */
#include "FixtureBytes.h"
#include "KillzoneFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::KzEntry;
using fixture::MakeKillzone;

using kit::Le32;

// Where a fixture's directory and its root list begin.
std::uint32_t DirectoryOf(const std::string& dat)
{
    // The word at 24 counts from the end of the 28-byte header, not from the start of the file.
    return 28 + kit::LoadU32LE(dat, 24);
}
std::uint32_t RootListOf(const std::string& dat)
{
    // Skips the directory's size word and the root count; 12-byte entries follow.
    return DirectoryOf(dat) + 8;
}

const std::string kSample = MakeKillzone(fixture::SampleKzEntries(), 2);
// Must stay below kSample: objects in one source file are initialised in the order they are
// defined, and this one reads the string.
const std::uint32_t kEntries = RootListOf(kSample);

using kit::Hex8;

class KillzoneDat : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("killzone-dat")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(KillzoneDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Killzone Liberation PSP *.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(KillzoneDat, FilesCountOverTheWholeWalkAndListInDataOrder)
{
    // The walk goes depth first: a.vag gets 0000, the file in deep/er 0001, and root.bin 0002
    // although it stands second in the table. Sorting by offset afterwards does not renumber. The
    // name "b b.vag" is listed only up to its blank.
    dir.Write("GAME.DAT", MakeKillzone(fixture::SampleKzEntries(), 2));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    EXPECT_EQ(dir.Read("GAME.DAT-LBA.TXT"), "00000800|00000BB8|" + Hex8(kEntries + 24 + 4) + "|snd\\0000-a.vag\r\n"
                                            "00001400|00000002|" + Hex8(kEntries + 48 + 4) + "|snd\\deep\\er\\0001-b\r\n"
                                            "00001800|00001388|" + Hex8(kEntries + 12 + 4) + "|0002-root.bin\r\n");
}

TEST_F(KillzoneDat, FolderWhoseChildrenLieBeyondTheAreaIsSkipped)
{
    auto entries = fixture::SampleKzEntries();
    // Child offsets count from the root count, so entry i lies at 4 + 12 * i and five entries end
    // at 64. With the folder skipped its file takes no number, and root.bin moves up from 0002 to
    // 0001.
    entries[3].childOffset = 4 + 12 * 5;  // exactly the area's end
    dir.Write("GAME.DAT", MakeKillzone(entries, 2));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    EXPECT_EQ(dir.Read("GAME.DAT-LBA.TXT"), "00000800|00000BB8|" + Hex8(kEntries + 24 + 4) + "|snd\\0000-a.vag\r\n"
                                            "00001800|00001388|" + Hex8(kEntries + 12 + 4) + "|0001-root.bin\r\n");
}

TEST_F(KillzoneDat, TreeWithoutFilesListsNothing)
{
    // The lone folder's child offset points back at the folder itself, but with a child count of 0
    // nothing is read there, so it is no loop.
    for (const auto& entries : {std::vector<KzEntry>{}, std::vector<KzEntry>{{true, "empty", 0, 0}}}) {
        dir.Write("EMPTY.DAT", MakeKillzone(entries, static_cast<std::uint32_t>(entries.size())));
        EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.DAT").failed);
        EXPECT_EQ(dir.Read("EMPTY.DAT-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.DAT.tqx"), "");
    }
}

TEST_F(KillzoneDat, TreesThatLoopAreRefused)
{
    // The first folder holds itself, and the next two hold each other. In the third case b only
    // lists the file f that a has already listed: no endless walk, yet a record reached twice is
    // refused all the same.
    const struct {
        std::vector<KzEntry> entries;
        std::uint32_t loopsAt;  // from the root list
    } cases[] = {
        {{{true, "self", 0, 1}}, 0},
        {{{true, "a", 1, 1}, {true, "b", 0, 1}}, 0},
        {{{true, "a", 1, 2}, {false, "f", 0x800, 0, "x"}, {true, "b", 1, 1}}, 12},
    };
    for (const auto& c : cases) {
        const std::string bytes = MakeKillzone(c.entries, 1);
        dir.Write("LOOP.DAT", bytes);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "LOOP.DAT").message,
                  "Code 101t - Error!!! damaged or truncated file " + dir.File("LOOP.DAT") +
                      ": its folder tree loops: the record at " + std::to_string(RootListOf(bytes) + c.loopsAt) + " is reached a second time");
    }
}

TEST_F(KillzoneDat, RebuildPatchesOnlyOffsetAndSize)
{
    const std::string original = MakeKillzone(fixture::SampleKzEntries(), 2);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.DAT", original,
                                                  "00000800|00001234|" + Hex8(kEntries + 28) + "|snd\\0000-a.vag\r\n"
                                                  "00002000|00000002|" + Hex8(kEntries + 52) + "|snd\\deep\\er\\0001-b\r\n"}));
    std::string expected = original;
    expected.replace(kEntries + 28, 8, Le32(0x800) + Le32(0x1234));
    expected.replace(kEntries + 52, 8, Le32(0x2000) + Le32(2));
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == expected) << "only offsets and sizes change";

    // 0x40 lies before the end of the directory, so data placed there would overwrite it. The
    // refusal must leave the result of the earlier rebuild as it was.
    dir.Write("GAME.DAT-relink-LBA.TXT", "00000040|00001234|" + Hex8(kEntries + 28) + "|snd\\0000-a.vag\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.DAT").message.substr(0, 10), "Code 408d ");
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == expected);
}

TEST_F(KillzoneDat, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.DAT", MakeKillzone(fixture::SampleKzEntries(), 2)});
}

TEST_F(KillzoneDat, HostileArchivesEndInAnError)
{
    const std::string valid = kSample;
    std::string hugeCount = valid;
    hugeCount.replace(DirectoryOf(valid) + 4, 4, Le32(0x7FFFFFFF));
    std::string directoryOutside = valid;
    directoryOutside.replace(24, 4, Le32(0x7FFFFFFF));
    std::string nameOutside = valid;
    // The value keeps bit 31 clear, since that bit marks a folder and entry 1 has to stay a file.
    nameOutside.replace(kEntries + 12, 4, Le32(0x7FFFFFF0));
    std::string hugeChildCount = valid;
    // At 12 bytes per child this asks for 0xC0000000 bytes, far more than the file holds.
    hugeChildCount.replace(kEntries + 8, 4, Le32(0x10000000));
    const std::string cases[] = {hugeCount, directoryOutside, nameOutside, hugeChildCount, valid.substr(0, 26),
                                 valid.substr(0, kEntries + 20)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.DAT", cases);
}

TEST_F(KillzoneDat, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleKzEntries();
    dir.Write("GAME.DAT", MakeKillzone(entries, 2));
    // The expected data follows the list's order by offset (a.vag, b b.vag, root.bin), not the
    // table's.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.DAT", "", {entries[2].data, entries[4].data, entries[1].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
