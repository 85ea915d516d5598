/*
 * Tests the poprev-bf plugin on archives with one fixed layout: offset slots from 0x44, name
 * records from 0x1000C and data from 0x9D000. ExtractLba saves the region from 0x10000 up to the
 * data as POP.BF.fat, and RebuildLba writes it into the NEW- archive before patching positions and
 * sizes over it. The copy is gone after a successful rebuild, so extract and rebuild go in pairs.
 * Listed sizes are 4 larger than the stored words, which shows in the expected patches.
 */
#include "../bf-shared/BfFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::BigBfLayout;
using fixture::MakeBigBf;

// Slots are 8 bytes apart, so 8185 of them from 0x44 end at 68 + 65480 = 65548 = 0x1000C, which is
// kNameTable. Changing slots or recordLength would upset the offsets written out in the tests.
const BigBfLayout kFixed = {.magic = "BIG", .version = 0, .recordLength = 84, .slots = 8185, .dataStart = 0x9D000};
constexpr std::size_t kNameTable = 0x1000C;

// Gives the four little-endian bytes of a value, ready to replace one word of an archive without
// changing its length.
std::string Word(std::uint32_t value)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(value);
    return bytes.Bytes();
}

class PoprevBf : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("poprev-bf")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(PoprevBf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp POP Revelations *.BF",
                                .open1 = "BF File(*.BF)|*.BF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BIG Header", "", "", ""}});
}

TEST_F(PoprevBf, ListsNamesFromTheRegionCopyAndKeepsTheFixedHead)
{
    const std::string bf = MakeBigBf(kFixed, fixture::SampleBigBfEntries());
    dir.Write("POP.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "POP.BF").failed);
    // The number in a name is the record's index, and the third field is its slot: 0x44, 0x4C and
    // 0x54 for 0 to 2.
    EXPECT_EQ(dir.Read("POP.BF-LBA.TXT"), "0009D000|00000130|00000044|tex\\a-0000.b.c\r\n"
                                          "0009D800|0000138C|0000004C|x y-0001.z\r\n"
                                          "0009F000|00000005|00000054|a-0002\r\n");
    const std::string index = dir.Read("POP.BF.tqx");
    // Three entries of 12 bytes each.
    ASSERT_EQ(index.size(), 36u);
    EXPECT_EQ(kit::LoadU32LE(index, 0), 0x9D000u) << "the whole fixed head is kept";
    EXPECT_TRUE(dir.Read("POP.BF.fat") == bf.substr(0x10000, 0x8D000));
}

TEST_F(PoprevBf, RebuildPutsTheRegionBackAndPatchesOverIt)
{
    const std::string bf = MakeBigBf(kFixed, fixture::SampleBigBfEntries());
    dir.Write("POP.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "POP.BF").failed);
    // NEW- whose name region was lost: the side table brings it back.
    std::string rebuilt = bf;
    rebuilt.replace(0x10000, 0x8D000, std::string(0x8D000, '\0'));
    dir.Write("NEW-POP.BF", rebuilt);
    // The entry with slot 0x4C is left out, so its position and size must stay as they were in the
    // original.
    dir.Write("POP.BF-relink-LBA.TXT", "0009D000|00000104|00000044|tex\\a-0000.b.c\r\n"
                                       "000A0000|00000005|00000054|a-0002\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "POP.BF");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = bf;
    expected.replace(64, 4, Word(8184));
    // The listed size 0x104 is stored as 0x100, and 5 below as 1. Both words lie inside the
    // restored region, so patching before the region is put back would lose them.
    expected.replace(kNameTable, 4, Word(0x100));
    expected.replace(0x54, 4, Word(0xA0000));
    expected.replace(kNameTable + 2 * 84, 4, Word(1));
    EXPECT_TRUE(dir.Read("NEW-POP.BF") == expected) << "the region, 8184 at 64, the relinked positions and sizes";
    EXPECT_FALSE(dir.Exists("POP.BF.fat"));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "POP.BF").message, "Code 405 - Error Opening " + dir.File("POP.BF.fat"));
}

TEST_F(PoprevBf, OnlyTheFixedLayoutIsRebuilt)
{
    // ExtractLba accepts 8000 slots and only RebuildLba refuses them, before it changes the NEW-
    // archive.
    BigBfLayout other = kFixed;
    other.slots = 8000;
    const std::string bf = MakeBigBf(other, fixture::SampleBigBfEntries());
    dir.Write("POP.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "POP.BF").failed);
    dir.Write("NEW-POP.BF", bf);
    dir.Write("POP.BF-relink-LBA.TXT", "0009D000|00000104|00000044|tex\\a-0000.b.c\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "POP.BF").message,
              "Code 408f - Error!!! " + dir.File("NEW-POP.BF") +
                  " has 8000 offset slots; only the fixed layout of 8185 slots with its names at 0x1000C can be rebuilt");
    EXPECT_TRUE(dir.Read("NEW-POP.BF") == bf);
}

TEST_F(PoprevBf, Failures)
{
    const std::string bf = MakeBigBf(kFixed, fixture::SampleBigBfEntries());
    kit::ExpectOneFileStepFailures(plugin, dir, {"POP.BF", bf, {{"BUG.BF", "BUG" + bf.substr(3)}}});
}

TEST_F(PoprevBf, HostileArchivesEndInAnError)
{
    const std::string valid = MakeBigBf(kFixed, fixture::SampleBigBfEntries());
    // Starts from a fresh copy of the valid archive at each call, so a case has one damaged word
    // and no more.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        bytes.replace(offset, 4, Word(value));
        return bytes;
    };
    // With the 4 that a listed size adds, 0xFFFFFFFD would become 0x100000001, one bit too wide
    // for the field. The last case ends at 0x90000, inside the region that should reach 0x9D000.
    const std::string cases[] = {
        with(8, 0x7FFFFFFF),   // huge count
        with(32, 0x7FFFFFFF),  // name region past the end
        with(kNameTable + 84, 0xFFFFFFFD),  // a size the list cannot hold
        valid.substr(0, 0x90000),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BF", cases);
}

TEST_F(PoprevBf, RoundTripThroughTheFourSteps)
{
    dir.Write("POP.BF", MakeBigBf(kFixed, fixture::SampleBigBfEntries()));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "POP.BF", "", fixture::BigBfEntryBytes(fixture::SampleBigBfEntries())},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
