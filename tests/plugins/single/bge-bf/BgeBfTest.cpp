/*
 * Checks listing and rebuilding of BF archives in their two forms, plain and with the table region
 * XORed with a key. Each test builds an archive with MakeBigBf, extracts its listing and, for a
 * rebuild, adds a NEW- copy and a relink list before calling RebuildLba. A scrambled archive also
 * depends on the .fat side table, which extraction writes and the rebuild uses up, so the order of
 * the two steps matters. Both layouts share one expected listing, because their tables end before
 * the same 2048-byte boundary.
 */
#include "../bf-shared/BfFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::BigBfLayout;
using fixture::MakeBigBf;

const BigBfLayout kPlain34 = {.magic = "BIG", .version = 34, .recordLength = 84};
const BigBfLayout kScrambled36 = {.magic = "BUG", .version = 36, .recordLength = 88, .scrambled = true};

// The table region is [0, 0x800) in these fixtures; name records begin at 100.
constexpr std::size_t kRegion = 0x800;
// Holds only for the default of 4 slots in BigBfLayout; another slot count moves the name table.
constexpr std::size_t kNameTable = 68 + 8 * 4;

// A listed size is the stored size plus the 4-byte size word in front of the data, so 300 becomes
// 0x130. The second entry ends at 0x238C, and rounding up to 2048 puts the third at 0x2800.
const char* const kListing = "00000800|00000130|00000044|tex\\a-0000.b.c\r\n"
                             "00001000|0000138C|0000004C|x y-0001.z\r\n"
                             "00002800|00000005|00000054|a-0002\r\n";
// The middle entry is left out, so its table fields must stay as they are. The first entry shrinks
// in place, and the last one moves with its size unchanged.
const char* const kRelink = "00000800|00000104|00000044|tex\\a-0000.b.c\r\n"
                            "00003000|00000005|00000054|a-0002\r\n";

std::string Word(std::uint32_t value)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(value);
    return bytes.Bytes();
}

// The fixture as the relink list above leaves it, before any scrambling.
std::string Relinked(std::string plain, std::size_t recordLength)
{
    // Name records store sizes without the size word: 0x104 - 4 is 0x100, and 5 - 4 is 1 for the
    // last entry. Offset 0x54 is slot 2 of the offset table, 68 + 8 * 2.
    plain.replace(kNameTable, 4, Word(0x100));
    plain.replace(0x54, 4, Word(0x3000));
    plain.replace(kNameTable + 2 * recordLength, 4, Word(1));
    return plain;
}

class BgeBf : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("bge-bf")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(BgeBf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Beyond Good and Evil SALLY|*.BF",
                                .open1 = "BF File(*.BF)|*.BF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BIG|BUG Header", "", "", ""}});
}

TEST_F(BgeBf, PlainArchiveIsListedFromItselfWithoutSideTable)
{
    dir.Write("SALLY.BF", MakeBigBf(kPlain34, fixture::SampleBigBfEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    EXPECT_EQ(dir.Read("SALLY.BF-LBA.TXT"), kListing);
    EXPECT_FALSE(dir.Exists("SALLY.BF.fat"));
}

TEST_F(BgeBf, ScrambledArchiveIsListedFromTheDescrambledSideTable)
{
    const std::string scrambled = MakeBigBf(kScrambled36, fixture::SampleBigBfEntries());
    dir.Write("SALLY.BF", scrambled);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    EXPECT_EQ(dir.Read("SALLY.BF-LBA.TXT"), kListing);
    BigBfLayout plain = kScrambled36;
    plain.scrambled = false;
    // The side table holds only the bytes in front of the first entry's data, so the expected
    // archive is cut at the region's end.
    std::string descrambled = MakeBigBf(plain, fixture::SampleBigBfEntries()).substr(0, kRegion);
    EXPECT_TRUE(dir.Read("SALLY.BF.fat") == descrambled) << "the region, its marker word 0";
}

TEST_F(BgeBf, NamesTakeTheIndexBeforeTheFirstDot)
{
    // A name without a dot takes the index at its end, and one that begins with a dot has nothing
    // in front of the index. Slashes turn into backslashes.
    const struct {
        std::string stored, listed;
    } cases[] = {{"a", "a-0000"}, {"x.y.z", "x-0000.y.z"}, {"tex/a.b.c", "tex\\a-0000.b.c"}, {".hidden", "-0000.hidden"}};
    for (const auto& c : cases) {
        dir.Write("ONE.BF", MakeBigBf(kPlain34, {{c.stored, "d"}}));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ONE.BF").failed);
        EXPECT_EQ(dir.Read("ONE.BF-LBA.TXT"), "00000800|00000005|00000044|" + c.listed + "\r\n");
    }
}

TEST_F(BgeBf, PlainRebuildPatchesPositionAndSizeLessItsWord)
{
    const std::string bf = MakeBigBf(kPlain34, fixture::SampleBigBfEntries());
    dir.Write("SALLY.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    // The file to patch starts as a copy of the original, so any difference afterwards comes from
    // the rebuild alone.
    dir.Write("NEW-SALLY.BF", bf);
    dir.Write("SALLY.BF-relink-LBA.TXT", kRelink);
    const auto result = plugin.RebuildLba(dir.Path(), "SALLY.BF");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_TRUE(dir.Read("NEW-SALLY.BF") == Relinked(bf, 84)) << "only the relinked positions and sizes change";
}

TEST_F(BgeBf, ScrambledRebuildScramblesThePatchedTableBack)
{
    const std::string bf = MakeBigBf(kScrambled36, fixture::SampleBigBfEntries());
    dir.Write("SALLY.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    dir.Write("NEW-SALLY.BF", bf);
    dir.Write("SALLY.BF-relink-LBA.TXT", kRelink);
    const auto result = plugin.RebuildLba(dir.Path(), "SALLY.BF");
    ASSERT_FALSE(result.failed) << result.message;

    BigBfLayout plainLayout = kScrambled36;
    plainLayout.scrambled = false;
    std::string expected = Relinked(MakeBigBf(plainLayout, fixture::SampleBigBfEntries()), 88);
    // The marker word must be 0 before scrambling, since 0 XOR the key stores the key itself, the
    // value checked at 16 below. The explicit length matters: a bare literal of NULs would be an
    // empty string and the replace would delete four bytes.
    expected.replace(16, 4, std::string("\0\0\0\0", 4));
    fixture::ScrambleBigBf(expected, kRegion);
    const std::string rebuilt = dir.Read("NEW-SALLY.BF");
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 16), fixture::kBigBfTableKey);
    EXPECT_TRUE(rebuilt == expected) << "the region, descrambled, shows the new values; nothing else changes";
    EXPECT_FALSE(dir.Exists("SALLY.BF.fat"));
    // With the side table gone, a second rebuild has no descrambled table to work from and stops
    // with an error.
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SALLY.BF").message,
              "Code 405 - Error Opening " + dir.File("SALLY.BF.fat"));
}

TEST_F(BgeBf, TableItCannotPatchIsRefused)
{
    std::string bf = MakeBigBf(kPlain34, fixture::SampleBigBfEntries());
    dir.Write("SALLY.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    // The marker changes only after extraction, so the listing step succeeds and the rebuild is
    // the step that meets the unknown word.
    bf.replace(16, 4, Word(0x12345678));
    dir.Write("NEW-SALLY.BF", bf);
    dir.Write("SALLY.BF-relink-LBA.TXT", kRelink);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SALLY.BF").message,
              "Code 408k - Error!!! the word at 16 of " + dir.File("NEW-SALLY.BF") +
                  " is 12345678, neither 0 (a plain table) nor the table key (a scrambled one), so its table cannot "
                  "be patched");
    EXPECT_TRUE(dir.Read("NEW-SALLY.BF") == bf);
}

TEST_F(BgeBf, SizeBelowItsSizeWordIsRefused)
{
    const std::string bf = MakeBigBf(kPlain34, fixture::SampleBigBfEntries());
    dir.Write("SALLY.BF", bf);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SALLY.BF").failed);
    dir.Write("NEW-SALLY.BF", bf);
    // Taking the 4-byte size word off a size of 3 would wrap to 0xFFFFFFFF in 32 bits. The line
    // must be refused and the archive left as it was.
    dir.Write("SALLY.BF-relink-LBA.TXT", "00000800|00000003|00000044|tex\\a-0000.b.c\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SALLY.BF").message.rfind("Code 408 - Error!!! the size 00000003 of line 1", 0),
              0u);
    EXPECT_TRUE(dir.Read("NEW-SALLY.BF") == bf);
}

TEST_F(BgeBf, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir,
                                   {"SALLY.BF", MakeBigBf(kPlain34, fixture::SampleBigBfEntries()),
                                    {{"OTHER.BF", MakeBigBf({.magic = "BOG"}, fixture::SampleBigBfEntries())}}});
    BigBfLayout version35 = kPlain34;
    // The record length stays 84, so the version number is the only thing wrong with this archive.
    version35.version = 35;
    dir.Write("V35.BF", MakeBigBf(version35, fixture::SampleBigBfEntries()));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "V35.BF").message,
              "Code 101v - Error!!! " + dir.File("V35.BF") + " has version 35; only versions 34 and 36 have a known name record");
}

TEST_F(BgeBf, HostileArchivesEndInAnError)
{
    const std::string plain = MakeBigBf(kPlain34, fixture::SampleBigBfEntries());
    const std::string scrambled = MakeBigBf(kScrambled36, fixture::SampleBigBfEntries());
    // The bytes are taken by value, so each case damages its own copy of an intact archive.
    auto with = [](std::string bytes, std::size_t offset, std::uint32_t value) {
        bytes.replace(offset, 4, Word(value));
        return bytes;
    };
    // The slot count case puts the name table at 68 + 8 * 0x7FFFFFFF = 0x40000003C, which would
    // wrap to 0x3C, inside the file, in 32-bit arithmetic. Values for the scrambled archive are
    // XORed with the key so that they descramble to the number shown. Offset 68 holds the first
    // entry's position, which also ends the scrambled region.
    const std::string cases[] = {
        with(plain, 8, 0x7FFFFFFF),                          // huge count
        with(plain, 32, 0x7FFFFFFF),                         // name table past the end
        with(plain, 52, 0xFFFFFFF0),                         // offset table past the end
        with(scrambled, 68, 0x7FFFF000 ^ fixture::kBigBfTableKey),  // region past the end
        with(scrambled, 68, 0x802 ^ fixture::kBigBfTableKey),   // region off a word
        with(scrambled, 68, 0x40 ^ fixture::kBigBfTableKey),    // region shorter than the header
        with(plain, kNameTable, 0xFFFFFFFF),                 // a size the list cannot hold
        plain.substr(0, kNameTable + 40),                    // a name without its end
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BF", cases);
}

TEST_F(BgeBf, RoundTripsThroughTheFourSteps)
{
    for (const BigBfLayout& layout : {kPlain34, kScrambled36}) {
        // A folder for each layout keeps the first run's files out of the second.
        kit::ScratchFolder folder;
        folder.Write("SALLY.BF", MakeBigBf(layout, fixture::SampleBigBfEntries()));
        EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), folder.Path(), "SALLY.BF", "",
                                       fixture::BigBfEntryBytes(fixture::SampleBigBfEntries())},
                                      [](const std::string& extracted) { kit::GrowFirstEntry(extracted); }),
                  "")
            << (layout.scrambled ? "scrambled" : "plain");
    }
}
