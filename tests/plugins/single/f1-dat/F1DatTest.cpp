/*
 * Checks the f1-dat plugin against small Formula One archives made in memory. ExtractLba lists the
 * entries and saves the table block as F1.DAT-fat; RebuildLba patches the relinked records in that
 * block, appends it to NEW-F1.DAT and points the first header word at its new place. The tests
 * compare complete files, so an unexpected change anywhere in them fails. Damaged archives are
 * made by overwriting single words of a valid one or by cutting it short.
 */
#include "SideTableStepFailures.h"
#include "F1DatFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeF1Dat;

class F1Dat : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("f1-dat")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(F1Dat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Formula One *.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(F1Dat, NamesCarryTheLastFolderRecordRead)
{
    const std::string dat = MakeF1Dat(fixture::SampleF1Entries());
    dir.Write("F1.DAT", dat);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "F1.DAT").failed);
    // The folder "cars" replaces "menu" rather than being joined to it, and it stays in force for
    // "wheel", which has no folder record of its own. The four digits are the entry's index, and
    // the third column is its record's position in the block: 8, then 16 further each time.
    EXPECT_EQ(dir.Read("F1.DAT-LBA.TXT"), "00000800|0000012C|00000008|0000-start\r\n"
                                          "00001000|00001388|00000018|\\cars\\0001-red_car.gim\r\n"
                                          "00002800|00000001|00000028|\\cars\\0002-wheel\r\n");
    EXPECT_TRUE(dir.Read("F1.DAT-fat") == dat.substr(kit::LoadU32LE(dat, 0))) << "the side table is the block";
}

TEST_F(F1Dat, EmptyBlockListsNothing)
{
    // The block still holds its two leading words and one unused name record, so this is a
    // well-formed archive with an entry count of 0.
    dir.Write("EMPTY.DAT", MakeF1Dat({}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.DAT").failed);
    EXPECT_EQ(dir.Read("EMPTY.DAT-LBA.TXT"), "");
}

TEST_F(F1Dat, RebuildWritesBothSizeWordsAndAppendsTheBlock)
{
    const std::string dat = MakeF1Dat(fixture::SampleF1Entries());
    const std::uint32_t position = kit::LoadU32LE(dat, 0);
    dir.Write("F1.DAT", dat);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "F1.DAT").failed);
    // The sample's block begins at 0x3000. Keeping one byte more gives NEW- an odd length, which
    // shows that the block is appended right at the end, without padding.
    const std::string head = dat.substr(0, 0x3001);
    dir.Write("NEW-F1.DAT", head);
    dir.Write("F1.DAT-relink-LBA.TXT", "00000800|00000222|00000008|0000-start\r\n"
                                       "00002800|00000333|00000028|\\cars\\0002-wheel\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "F1.DAT");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = head;
    // The new position is the old length of NEW-, 0x3001. The second header word stays, because
    // the block keeps its size.
    expected.replace(0, 4, std::string("\x01\x30\x00\x00", 4));
    std::string block = dat.substr(position);
    // Record 0 lies at 8 and record 2 at 8 + 2 * 16 = 40. Record 1 at 24 is not in the relink list
    // and must keep its old values.
    block.replace(8, 12, std::string("\x00\x08\x00\x00\x22\x02\x00\x00\x22\x02\x00\x00", 12));
    block.replace(40, 12, std::string("\x00\x28\x00\x00\x33\x03\x00\x00\x33\x03\x00\x00", 12));
    EXPECT_TRUE(dir.Read("NEW-F1.DAT") == expected + block)
        << "only the block's position and the relinked records' starts and both sizes change";
    // The side table is removed once the rebuild succeeds, so another rebuild needs a new listing
    // first.
    EXPECT_FALSE(dir.Exists("F1.DAT-fat"));
}

TEST_F(F1Dat, Failures)
{
    kit::ExpectSideTableStepFailures(plugin, dir, {"F1.DAT", MakeF1Dat(fixture::SampleF1Entries()), "-fat"});
}

TEST_F(F1Dat, HostileArchivesEndInAnError)
{
    const std::string valid = MakeF1Dat(fixture::SampleF1Entries());
    const std::uint32_t block = kit::LoadU32LE(valid, 0);
    // Returns a changed copy, so each case damages one little-endian word and leaves valid as it
    // was.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        kit::FixtureBytes word;
        word.U32LE(value);
        bytes.replace(offset, 4, word.Bytes());
        return bytes;
    };
    // An entry count of 0x10000000 times 16 bytes is 2^32, which becomes 0 in 32-bit arithmetic.
    // The name-record count sits at 8 + 16 * 3 = 56 in the block; a value of 3 covers the unused
    // record, "start" and "menu", so two entries get no name.
    const std::string cases[] = {
        with(4, 0x7FFFFFFF),              // block past the end
        with(block + 4, 0x10000000),      // huge entry count
        with(block + 8 + 16 * 3, 0x7FFFFFFF),  // huge name-record count
        with(block + 8 + 16 * 3, 3),      // the records end before the last file is named
        valid.substr(0, valid.size() - 2),  // the last name without its NUL
        valid.substr(0, 5),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.DAT", cases);
}

TEST_F(F1Dat, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleF1Entries();
    dir.Write("F1.DAT", MakeF1Dat(entries));
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "F1.DAT", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}

// The rebuild keeps and patches the header words: an entry whose data starts
// among them is refused when listed, before any file is written.
TEST_F(F1Dat, AnEntryInsideTheHeaderIsRefusedWhenListed)
{
    std::string dat = MakeF1Dat(fixture::SampleF1Entries());
    // The first record's start is at block + 8. The new value 4 points at the second header word,
    // inside the 8-byte header.
    dat.replace(kit::LoadU32LE(dat, 0) + 8, 4, kit::FixtureBytes().U32LE(4).Bytes());
    kit::ExpectEntryInsideHeaderRefused(plugin, dir, "F1.DAT", dat);
}
