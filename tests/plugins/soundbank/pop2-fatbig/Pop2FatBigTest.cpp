/*
 * Feeds the pop2-fatbig plugin FAT tables built by MakeFat and checks the lists, index files,
 * patched tables and error messages that come back. A list line carries an entry's offset, its
 * size, the place of its offset field in the FAT and its cleaned name. The rebuild uses that place
 * to find the fields to patch, so a wrong place would damage another record. kRecords and kListed
 * are a matching pair: a change to a name, filler or offset in one has to be carried over to the
 * other. The round trips also need a BIG with real data, which FatPair lays out.
 */
#include "FatFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeFat;

class Pop2FatBig : public kit::PairedPluginTest {
protected:
    Pop2FatBig() : PairedPluginTest("pop2-fatbig", "SOUND.BIG", "SOUND.FAT") {}
};

// Records at 0x00, 0x23 and 0x46; the FAT is 0x60 bytes long.
const std::vector<fixture::FatRecord> kRecords = {
    {"sfx/a b.vag", 0x0, 0x10},
    {"music/x.vag", 0x10, 0x7A0},
    {"c.vag", 0x7B0, 0x5, 0},
};

// The third column is the record's start plus 4, where its offset field lies: 0x23 + 4 = 0x27 and
// 0x46 + 4 = 0x4A. In names '/' becomes a backslash and a blank becomes '_'.
const char* const kListed = "00000000|00000010|00000004|sfx\\a_b.vag\r\n"
                            "00000010|000007A0|00000027|music\\x.vag\r\n"
                            "000007B0|00000005|0000004A|c.vag\r\n";

} // namespace

TEST_F(Pop2FatBig, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 pop2 soundps2 *.Fat | *.Big",
                                .open1 = "BIG File(*.BIG)|*.BIG|All files (*.*)|*.*|",
                                .open2 = "FAT File(*.FAT)|*.FAT|All files (*.*)|*.*|",
                                .padding = 16,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".big", ".fat"}});
}

TEST_F(Pop2FatBig, ListsTheChainWithFoldersAndSkipsTheFillerAfterEachName)
{
    dir.Write("SOUND.FAT", MakeFat(kRecords));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("SOUND.FAT-LBA.TXT"), kListed);
    kit::FixtureBytes index;
    index.U32LE(0).Raw("TarqTarq").U32LE(0x10).Raw("TarqTarq").U32LE(0x7B0).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("SOUND.FAT.tqx"), index.Bytes());
}

TEST_F(Pop2FatBig, WhereTheChainEnds)
{
    const std::string one = MakeFat({{"one.vag", 0x20, 0x30, 0}});
    std::string metBeforeTheEnd = one + std::string(8, 'x');
    // The record is 20 + 8 = 28 bytes and the eight added bytes make the file 36. With an end test
    // of 8, 8 + 20 + 8 = 36 meets the file's length, so the walk stops before bytes too few to
    // form a record.
    metBeforeTheEnd[0] = 8;
    const struct {
        std::string fat, list;
    } cases[] = {
        // One record whose end test is 0 and whose name field ends the file.
        {one, "00000020|00000030|00000004|one.vag\r\n"},
        // A met end test stops the walk; what follows is never read.
        {metBeforeTheEnd, "00000020|00000030|00000004|one.vag\r\n"},
        // A chain that never meets its end test stops at the end of the FAT.
        {MakeFat(kRecords, false), kListed},
        {"", ""},
    };
    for (const auto& c : cases) {
        dir.Write("SOUND.FAT", c.fat);
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read("SOUND.FAT-LBA.TXT"), c.list);
    }
}

TEST_F(Pop2FatBig, RebuildPatchesOnlyStartsAndSizesInAFreshCopy)
{
    const std::string table = MakeFat(kRecords);
    // The first entry grows from 0x10 to 0x1010 bytes, so the second moves to 0x1010 and the third
    // to 0x1010 + 0x7A0 = 0x17B0.
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00001010|00000004|sfx\\a_b.vag\r\n"
                                      "00001010|000007A0|00000027|music\\x.vag\r\n"
                                      "000017B0|00000005|0000004A|c.vag\r\n", kit::Rebuilds::Once));
    // Names and fillers are the same as in kRecords, so the two tables can differ only in offsets
    // and sizes, and a stray write elsewhere breaks the comparison.
    EXPECT_TRUE(dir.Read("NEW-SOUND.FAT")
                == MakeFat({{"sfx/a b.vag", 0x0, 0x1010}, {"music/x.vag", 0x1010, 0x7A0}, {"c.vag", 0x17B0, 0x5, 0}}));
    EXPECT_TRUE(dir.Read("SOUND.FAT") == table);
}

TEST_F(Pop2FatBig, Failures)
{
    dir.Write("SOUND.FAT", MakeFat(kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"SOUND.BIG", "SOUND.FAT", "NONE.FAT", "GONE.FAT"});
}

TEST_F(Pop2FatBig, DamagedFatsEndInAnError)
{
    const std::string valid = MakeFat(kRecords);
    std::string hugeName = valid;
    // This is the top byte of the second record's length word at +16, which turns 15 into
    // 0x7F00000F in a FAT of 0x60 bytes.
    hugeName[0x23 + 19] = '\x7F';
    const std::string longName(5000, 'n');
    const std::string cases[] = {
        valid.substr(0, 10),                                         // cut inside the first record
        valid.substr(0, 0x23 + 24),                                  // cut inside a name field
        hugeName,                                                    // a name field past the end
        MakeFat({{longName, 0, 1, 0}}).replace(20 + 5000, 1, "n"),   // a name without its NUL beyond a list line
    };
    for (const std::string& bytes : cases) {
        dir.Write("BAD.FAT", bytes);
        const auto result = Extract("BAD.FAT");
        EXPECT_TRUE(result.failed);
        // rfind with position 0 matches only at the start of the message, so the detail after the
        // path may differ from case to case.
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.FAT"), 0), 0u)
            << result.message;
    }
}

TEST_F(Pop2FatBig, ANameThatFillsItsFieldEndsThere)
{
    std::string fat = MakeFat({{"abc", 0x20, 0x30, 0}, {"next.vag", 0x50, 0x10, 0}});
    // The NUL of "abc" is overwritten, so the four-byte field holds "abcd" with no end. Reading
    // has to stop at the field's length, or the next record's first bytes would join the name.
    fat[20 + 3] = 'd';
    dir.Write("SOUND.FAT", fat);
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("SOUND.FAT-LBA.TXT"), "00000020|00000030|00000004|abcd\r\n"
                                             "00000050|00000010|0000001C|next.vag\r\n");
}

TEST_F(Pop2FatBig, RoundTripThroughTheFourSteps)
{
    // The two-byte payload sits between larger ones: the entries start at 0, 3008 and 3024, so the
    // gaps up to the 16-byte boundaries must not end up in the extracted data.
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files = fixture::FatPair({{"sfx/one shot.vag", payloads[0]}, {"two.vag", payloads[1]},
                                         {"music/three.vag", payloads[2]}});
    dir.Write("SOUND.FAT", files.fat);
    dir.Write("SOUND.BIG", files.big);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND.BIG", "SOUND.FAT", payloads},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

TEST_F(Pop2FatBig, AnEmptyNameIsListedByItsNumberAndRoundTrips)
{
    std::vector<fixture::FatRecord> records = kRecords;
    // The field shrinks to a NUL and three filler bytes, so the third record moves from 0x46 to
    // 0x3B and its offset field to 0x3F. The filler must not be taken for a name; the number in
    // the replacement name counts from 0.
    records[1].name.clear();
    dir.Write("SOUND.FAT", MakeFat(records));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("SOUND.FAT-LBA.TXT"), "00000000|00000010|00000004|sfx\\a_b.vag\r\n"
                                             "00000010|000007A0|00000027|file000001.dat\r\n"
                                             "000007B0|00000005|0000003F|c.vag\r\n");

    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files = fixture::FatPair({{"one.vag", payloads[0]}, {"", payloads[1]}, {"three.vag", payloads[2]}});
    dir.Write("SOUND.FAT", files.fat);
    dir.Write("SOUND.BIG", files.big);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND.BIG", "SOUND.FAT", payloads},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
