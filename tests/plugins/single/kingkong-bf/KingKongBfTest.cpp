/*
 * Checks the kingkong-bf plugin, whose archives keep their tables XORed with a key. ExtractLba
 * descrambles them for the list and leaves a .fat side file; RebuildLba patches the table and must
 * scramble it again, so the new archive is compared in its scrambled form. Test values that go
 * into a table therefore pass through the same key first.
 */
#include "../bf-shared/BfFixture.h"
#include "SideTableStepFailures.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::BigBfLayout;
using fixture::MakeBigBf;

// Version words mean nothing to this member: records are always 88 bytes.
const BigBfLayout kKong = {.magic = "BUG", .version = 0, .recordLength = 88, .scrambled = true};
// Start records of 8 bytes begin at 68, as the listed positions 0x44, 0x4C and 0x54 show; room for
// four of them puts the name table at 100.
constexpr std::size_t kNameTable = 68 + 8 * 4;

class KingKongBf : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("kingkong-bf")};
    kit::ScratchFolder dir;
};

// Gives the value as four little-endian bytes, ready to replace a word in an archive string.
std::string Word(std::uint32_t value)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(value);
    return bytes.Bytes();
}

} // namespace

TEST_F(KingKongBf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 XBOX psp King Kong *.BF",
                                .open1 = "BF File(*.BF)|*.BF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BUG Header", "", "", ""}});
}

TEST_F(KingKongBf, ListsTheDescrambledTable)
{
    dir.Write("KONG.BF", MakeBigBf(kKong, fixture::SampleBigBfEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "KONG.BF").failed);
    EXPECT_EQ(dir.Read("KONG.BF-LBA.TXT"), "00000800|00000130|00000044|tex\\a-0000.b.c\r\n"
                                           "00001000|0000138C|0000004C|x y-0001.z\r\n"
                                           "00002800|00000005|00000054|a-0002\r\n");
    // A zero scrambled with a nonzero key would not read as zero, so this word stands in the side
    // file in plain form.
    EXPECT_EQ(kit::LoadU32LE(dir.Read("KONG.BF.fat"), 16), 0u);
}

TEST_F(KingKongBf, RebuildScramblesThePatchedTableBack)
{
    const std::string bf = MakeBigBf(kKong, fixture::SampleBigBfEntries());
    dir.Write("KONG.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "KONG.BF").failed);
    dir.Write("NEW-KONG.BF", bf);
    // Start and name stay as listed, and only the size grows by 4, from 0x138C to 0x1390.
    dir.Write("KONG.BF-relink-LBA.TXT", "00001000|00001390|0000004C|x y-0001.z\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "KONG.BF");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = bf;
    // The table stores 4 less than the listed size, so 0x1390 goes in as 0x138C. Entry 1's record
    // starts 88 bytes into the name table, with the size as its first word.
    expected.replace(kNameTable + 88, 4, Word(0x138C ^ fixture::kBigBfTableKey));
    EXPECT_TRUE(dir.Read("NEW-KONG.BF") == expected) << "only entry 1's size changes, scrambled";
    // A finished rebuild takes the side file away, so the archive has to be listed again before
    // another one.
    EXPECT_FALSE(dir.Exists("KONG.BF.fat"));
}

TEST_F(KingKongBf, Failures)
{
    kit::ExpectSideTableStepFailures(plugin, dir,
                                           {"KONG.BF", MakeBigBf(kKong, fixture::SampleBigBfEntries()), ".fat",
                                            {{"PLAIN.BF", MakeBigBf({.magic = "BIG"}, fixture::SampleBigBfEntries())}},
                                            "Code 405 - "});
}

TEST_F(KingKongBf, HostileArchivesEndInAnError)
{
    const std::string valid = MakeBigBf(kKong, fixture::SampleBigBfEntries());
    // XOR undoes itself: the plugin descrambles the word back to exactly this value. Written
    // plain, it would turn into some other number and miss the case.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        bytes.replace(offset, 4, Word(value ^ fixture::kBigBfTableKey));
        return bytes;
    };
    const std::string cases[] = {
        with(8, 0x7FFFFFFF),   // huge count
        with(32, 0x00100000),  // name table past the region
        with(68, 0x7FFFF000),  // region past the end
        with(68, 0x803),       // region off a word
        valid.substr(0, 0x400),
    };
    // The cut at 0x400 ends the file before the first entry's data at 0x800.
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BF", cases);
}

TEST_F(KingKongBf, RoundTripThroughTheFourSteps)
{
    dir.Write("KONG.BF", MakeBigBf(kKong, fixture::SampleBigBfEntries()));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "KONG.BF", "", fixture::BigBfEntryBytes(fixture::SampleBigBfEntries())},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
