/*
 * Checks the invaders-bin plugin on archives whose records point to name slots and count their
 * offsets from a data area behind both tables. ExtractLba must turn those offsets into file
 * positions, and RebuildLba must turn them back and write the size twice. The tests compare whole
 * files, so a byte changed outside the relinked fields also shows.
 */
#include "GgxaFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using fixture::MakeGgxa;

// With 3 slots and 4 records the data area starts at 32 + 96 + 96 = 0xE0, so offset 0x40 is listed
// as 0x120. Records start at 0x80 and hold their size at +12, which gives 0x8C, 0xA4 and 0xBC in
// the third column. The blank in a stored name is listed as an underscore.
const std::string kSampleList = "000000E0|00000030|0000008C|menu.bin\r\n"
                                "00000120|00001000|000000A4|stage_01.gim\r\n"
                                "00001120|00000001|000000BC|sound.at3\r\n";

class InvadersBin : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("invaders-bin")};
    kit::ScratchFolder dir;

    std::string Sample() const { return MakeGgxa(fixture::SampleGgxaNames(), fixture::SampleGgxaRecords(), 0x1200); }
};

} // namespace

TEST_F(InvadersBin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Space Invaders Extreme |*.BIN",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 16,
                                .openCheck = 1,
                                .trailer = {"", "", "", "GGXA Header", "", "", ""}});
}

// Starts count from the data area behind all M records; names come from the
// slot each record names; the record beyond N is not listed.
TEST_F(InvadersBin, ListsRecordsWithTheirSlotNames)
{
    dir.Write("GAME.BIN", Sample());
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.BIN-LBA.TXT"), kSampleList);
    // Twelve bytes per listed entry: the start as a little-endian word, then eight filler bytes.
    // The explicit length 36 keeps the NULs in the literal.
    EXPECT_EQ(dir.Read("GAME.BIN.tqx"),
              std::string("\xE0\x00\x00\x00TarqTarq\x20\x01\x00\x00TarqTarq\x20\x11\x00\x00TarqTarq", 36));
}

TEST_F(InvadersBin, ListsAReadOnlyArchive)
{
    dir.Write("GAME.BIN", Sample());
    // Listing must not need write access. A process running as root is not held back by these mode
    // bits, so there the test proves less.
    ASSERT_EQ(::chmod(dir.File("GAME.BIN").c_str(), 0444), 0);
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.BIN-LBA.TXT"), kSampleList);
}

TEST_F(InvadersBin, NameFillingItsSlotEndsAtTheSlot)
{
    const std::string full(32, 'n');
    // Two slots and two records put the data area at 32 + 64 + 48 = 0x90. The first name has no
    // NUL, so only the slot's width keeps "next" out of it.
    dir.Write("FULL.BIN", MakeGgxa({full, "next"}, {{0, 0, 4, "abcd"}, {1, 0x10, 4, "efgh"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "FULL.BIN").failed);
    EXPECT_EQ(dir.Read("FULL.BIN-LBA.TXT"), "00000090|00000004|0000006C|" + full + "\r\n"
                                            "000000A0|00000004|00000084|next\r\n");
}

TEST_F(InvadersBin, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.BIN", MakeGgxa({}, {}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BIN").failed);
    EXPECT_EQ(dir.Read("EMPTY.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.BIN.tqx"), "");
}

TEST_F(InvadersBin, RebuildWritesBothSizesAndTheOffsetFromTheDataArea)
{
    const std::string original = Sample();
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.BIN", original,
                                                  "000000E0|00000034|0000008C|menu.bin\r\n"
                                                  "00000120|00001000|000000A4|stage_01.gim\r\n"
                                                  "00001130|00000001|000000BC|sound.at3\r\n"}));
    // Records lie 24 bytes apart from 0x80, with the size copy at +8, the size at +12 and the
    // offset at +20. The copy is rewritten even where the size stays the same; the fourth record
    // is not relinked and keeps its own.
    std::string expected = original;
    expected[0x88] = 0x34, expected[0x89] = 0, expected[0x8C] = 0x34;        // record 0: both sizes
    expected[0xA0] = 0x00, expected[0xA1] = 0x10;                            // record 1: the copy follows
    expected[0xB8] = 0x01, expected[0xB9] = 0x00;                            // record 2: the copy
    expected[0xC4] = 0x50;                                                   // record 2: 0x1130 - 0xE0
    EXPECT_TRUE(dir.Read("NEW-GAME.BIN") == expected);

    // 0xD0 lies before the data area at 0xE0, so no unsigned offset could express it.
    dir.Write("GAME.BIN-relink-LBA.TXT", "000000D0|00000034|0000008C|menu.bin\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.BIN");
    EXPECT_EQ(result.message.rfind("Code 408 - Error!!! the StartLba 000000D0 of line 1", 0), 0u) << result.message;
}

TEST_F(InvadersBin, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.BIN", Sample(), {{"PACK.BIN", "GGXB" + Sample().substr(4)}}});
}

TEST_F(InvadersBin, HostileArchivesEndInAnError)
{
    const std::string valid = Sample();
    std::string hugeEntries = valid;
    hugeEntries[19] = '\x7f';
    std::string hugeRecords = valid;
    hugeRecords[23] = '\x7f';
    std::string slotOutside = valid;
    // Slots run from 0 to 2, so 3 is the first number outside. The cut at 0xA0 falls inside record
    // 1, which starts at 0x98.
    slotOutside[0x80] = 3;
    const std::string cases[] = {hugeEntries, hugeRecords, slotOutside, valid.substr(0, 18), valid.substr(0, 0xA0)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BIN", cases);
}

TEST_F(InvadersBin, RoundTripThroughTheFourSteps)
{
    const auto records = fixture::SampleGgxaRecords();
    // The last data byte lies at 0x1120, so this minimum size ends the file right behind it, with
    // no padding to hide a wrong end.
    dir.Write("GAME.BIN", MakeGgxa(fixture::SampleGgxaNames(), records, 0x1121));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.BIN", "", {records[0].data, records[1].data, records[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
