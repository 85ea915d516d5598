/*
 * Tests the megamanx-bgmse plugin on PACK banks, where table and sounds share one file and a slot
 * without data carries the marker kPackNoData as its size. Listing shows such a slot with size 0,
 * and a rebuild must turn that 0 back into the marker. Tests write a bank, call ExtractLba and
 * compare the outputs; for a rebuild they also supply a NEW- copy and a relink list before
 * RebuildLba. The round trips at the end run the file steps on banks with real sounds.
 */
#include "FixtureBytes.h"
#include "PackFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::kPackNoData;
using fixture::MakePackBank;

class MegamanxBgmse : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("megamanx-bgmse")};
    kit::ScratchFolder dir;
};

// The third size is one below the marker, to show that just the exact value means no data. The
// last word of each record is different, so a write into it or into the wrong record shows up.
const std::vector<fixture::PackBankRecord> kRecords = {
    {0x800, 0x10, 0x11111111},
    {0x1000, kPackNoData, 0x22222222},
    {0x1000, kPackNoData - 1, 0x33333333},
};

} // namespace

TEST_F(MegamanxBgmse, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Mega Man X Collection BGM|SE *.BIN",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "PACK Header", "", "", ""}});
}

TEST_F(MegamanxBgmse, ListsTheTableWithTheNoDataMarkerAsSizeZero)
{
    dir.Write("BGM.BIN", MakePackBank(kRecords));
    const auto result = plugin.ExtractLba(dir.Path(), "BGM.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    // The marker becomes 00000000, while the size next to it is listed as it stands, FFFFFFEA.
    // Positions step by 12 from 0x0C, the length of a record.
    EXPECT_EQ(dir.Read("BGM.BIN-LBA.TXT"), "00000800|00000010|0000000C|file0000.vag\r\n"
                                           "00001000|00000000|00000018|file0001.vag\r\n"
                                           "00001000|FFFFFFEA|00000024|file0002.vag\r\n");
    kit::FixtureBytes index;
    index.U32LE(0x800).Raw("TarqTarq").U32LE(0x1000).Raw("TarqTarq").U32LE(0x1000).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("BGM.BIN.tqx"), index.Bytes());
}

TEST_F(MegamanxBgmse, ACountOfZeroListsNothing)
{
    // The records are passed in as before; with 0 as the second argument the list and the index
    // must still come out empty.
    dir.Write("BGM.BIN", MakePackBank(kRecords, 0));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BGM.BIN").failed);
    EXPECT_EQ(dir.Read("BGM.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("BGM.BIN.tqx"), "");
}

TEST_F(MegamanxBgmse, RebuildPatchesStartAndSizeAndKeepsAnEmptySlotsMarker)
{
    // Two slots start out with the marker, so the rebuild can be seen keeping one and replacing
    // the other.
    const std::vector<fixture::PackBankRecord> records = {
        {0x800, 0x10, 0x11111111}, {0x1000, kPackNoData, 0x22222222}, {0x1000, kPackNoData, 0x33333333}};
    const std::string original = MakePackBank(records);
    dir.Write("BGM.BIN", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BGM.BIN").failed);
    // RebuildLba patches this copy in place, so it has to exist before the call.
    dir.Write("NEW-BGM.BIN", original);
    // The second slot stays empty; the third one now has data.
    dir.Write("BGM.BIN-relink-LBA.TXT", "00000800|00001010|0000000C|file0000.vag\r\n"
                                        "00001800|00000000|00000018|file0001.vag\r\n"
                                        "00001800|00000020|00000024|file0002.vag\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "BGM.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    // The second slot's start moves to 0x1800 although it has no data, and its size 0 is stored as
    // the marker. The third slot's marker gives way to 0x20. The last words stay as they were.
    const std::string expected = MakePackBank(
        {{0x800, 0x1010, 0x11111111}, {0x1800, kPackNoData, 0x22222222}, {0x1800, 0x20, 0x33333333}});
    EXPECT_TRUE(dir.Read("NEW-BGM.BIN") == expected);
}

TEST_F(MegamanxBgmse, Failures)
{
    // The tag is compared with its case, so "pack" is refused, and a file of three bytes is too
    // short to hold it.
    kit::ExpectOneFileStepFailures(plugin, dir,
                                   {"BGM.BIN", MakePackBank(kRecords),
                                    {{"LOWER.BIN", "pack" + MakePackBank(kRecords).substr(4)}, {"SHORT.BIN", "PAC"}}});
}

TEST_F(MegamanxBgmse, DamagedBanksEndInAnError)
{
    const std::string valid = MakePackBank(kRecords);
    std::string hugeCount = valid;
    // The count becomes 0x40000003. At 12 bytes a record its table size, cut to 32 bits, would be
    // 36, exactly that of the three real records, so the check needs a wider product.
    hugeCount[11] = '\x40';
    // Cut inside the count, a count no file holds, cut inside the last record.
    const std::string cases[] = {valid.substr(0, 10), hugeCount, valid.substr(0, valid.size() - 2)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BIN", cases);
}

TEST_F(MegamanxBgmse, RoundTripThroughTheFourSteps)
{
    // The second sound is a slot without data between filled ones. Its empty string stays in the
    // data list below, so that list and slots keep the same numbering.
    const std::vector<fixture::PackBankSound> sounds = {
        {std::string(3000, 'a')}, {"", true}, {"bb"}, {std::string(5000, 'c')}};
    dir.Write("BGM.BIN", fixture::PackBankWithSounds(sounds));
    std::vector<std::string> data;
    for (const auto& sound : sounds)
        data.push_back(sound.data);
    // The empty name stands for the table file, which a one-file plugin does not have. The result
    // is a description of the first problem, empty when the round trip holds.
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "BGM.BIN", "", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// A slot without data whose offset is 0 does not cut the header and table
// off the rebuilt bank: it keeps offset 0 and its marker.
TEST_F(MegamanxBgmse, EmptySlotAtOffsetZeroKeepsTheHead)
{
    const std::vector<fixture::PackBankSound> sounds = {{"", true}, {std::string(3000, 'a')}, {"bb"}};
    std::string bank = fixture::PackBankWithSounds(sounds);
    // Offset 12 is the first record's start, here the slot without data, which now points at the
    // bank's own header.
    bank.replace(12, 4, std::string(4, '\0'));
    dir.Write("BGM.BIN", bank);
    // No change function is passed, so the extracted files go back as they are and the head can be
    // checked without any growth.
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "BGM.BIN", "", {"", sounds[1].data, "bb"}}, nullptr),
              "");
    const std::string rebuilt = dir.Read("NEW-BGM.BIN");
    EXPECT_EQ(rebuilt.substr(0, 4), "PACK");
    // Read from the rebuilt bank's first record: the start at 12 and the size at 16.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 12), 0u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 16), kPackNoData);
}
