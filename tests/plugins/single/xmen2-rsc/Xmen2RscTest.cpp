/*
 * Runs the xmen2-rsc plug-in over small RSC archives and compares the list, the index and the
 * rebuilt copy with expected bytes. Here the records store each entry's start themselves, so
 * listing follows the table as it stands and a rebuild writes a new start and size back at the
 * record position given in the list's third column.
 */
#include "FixtureBytes.h"
#include "RscFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeRsc;

using kit::Le32;

class Xmen2Rsc : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("xmen2-rsc")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(Xmen2Rsc, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Xman2 Wolverine\x92s Revenge *.RSC",
                                .open1 = "RSC File(*.RSC)|*.RSC|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(Xmen2Rsc, ListsTheTableInOrderWithNamesCutAtABlank)
{
    const std::string fullField(56, 'n');  // no NUL: the name stops at the record's end
    // The two equal records must both be listed; only the third column, 4 + 64 * i, tells them
    // apart (0x44 and 0x84).
    dir.Write("GAME.RSC", MakeRsc({{0x1000, "a b.bin", "xy"},
                                   {0x800, "same.tex", "1"},
                                   {0x800, "same.tex", "1"},
                                   {0x1100, fullField, "z"}},
                                  0x1200));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.RSC").failed);
    EXPECT_EQ(dir.Read("GAME.RSC-LBA.TXT"), "00001000|00000002|00000004|a\r\n"
                                            "00000800|00000001|00000044|same.tex\r\n"
                                            "00000800|00000001|00000084|same.tex\r\n"
                                            "00001100|00000001|000000C4|" + fullField + "\r\n");
    // The index begins with the start of the first listed entry, 0x1000, although 0x800 is the
    // lowest start in the archive.
    EXPECT_EQ(dir.Read("GAME.RSC.tqx").substr(0, 12), std::string("\x00\x10\x00\x00TarqTarq", 12));
}

TEST_F(Xmen2Rsc, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.RSC", MakeRsc({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.RSC").failed);
    EXPECT_EQ(dir.Read("EMPTY.RSC-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.RSC.tqx"), "");
}

TEST_F(Xmen2Rsc, RebuildPatchesOnlyOffsetAndSize)
{
    const std::string original = MakeRsc(fixture::SampleRscEntries());
    // level1.geo moves from 0x1000 to 0x2000 and grows from 0xBB8 to 0xBBC bytes. menu.tex is
    // listed with its old values, and level2.geo is left out of the list, so both records must
    // stay as they were.
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.RSC", original,
                                                  "00002000|00000BBC|00000004|level1.geo\r\n"
                                                  "00000800|00000002|00000044|menu.tex\r\n"}));
    std::string expected = original;
    expected.replace(4, 8, Le32(0x2000) + Le32(0xBBC));
    EXPECT_TRUE(dir.Read("NEW-GAME.RSC") == expected) << "only the first record changes";
}

TEST_F(Xmen2Rsc, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.RSC", MakeRsc(fixture::SampleRscEntries())});
}

TEST_F(Xmen2Rsc, HostileArchivesEndInAnError)
{
    const std::string valid = MakeRsc(fixture::SampleRscEntries());
    std::string hugeCount = valid;
    // This is the top byte of the little-endian count, so 3 becomes 0x7F000003.
    hugeCount[3] = '\x7f';
    // The cuts end inside the count field and 20 bytes into the second record.
    const std::string cases[] = {hugeCount, valid.substr(0, 3), valid.substr(0, 4 + 64 + 20)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.RSC", cases);
}

TEST_F(Xmen2Rsc, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleRscEntries();
    dir.Write("GAME.RSC", MakeRsc(entries));
    // The data is passed in list order, which for this format is table order, not order of
    // position.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.RSC", "", {entries[0].data, entries[1].data, entries[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
