/*
 * Checks how the patapon-bnd plugin lists and rebuilds BND archives, both with and without a name
 * table. ExtractLba writes a list sorted by data start; RebuildLba reads a relink list and patches
 * start and size words in the NEW- archive, finding them through the third field of a line. The
 * sample entries are out of start order, so the expected lists show record positions that jump
 * while the starts rise. Later tests send wrong magic, damaged tables and grown entries through
 * the same calls.
 */
#include "BndFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::BndName;
using fixture::MakeNamedBnd;
using fixture::MakePlainBnd;

class PataponBnd : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("patapon-bnd")};
    kit::ScratchFolder dir;
};

using kit::Le32;

// The first bytes of the data choose the extension in the list: RIFF gives .at3, BND with a NUL
// gives .bnd, and the two bytes zz, too short for either, give .dat.
std::vector<fixture::BndEntry> SamplePlainEntries()
{
    // The explicit length of 8 keeps the NUL inside the BND string; without it the data would stop
    // after three bytes.
    return {
        {0x1000, 0x10, "RIFF" + std::string(12, 'r')},
        {0x800, 0x8, std::string("BND\0xxxx", 8)},
        {0x1800, 0x4, "RIFF"},
        {0x2000, 0x2, "zz"},
    };
}

} // namespace

TEST_F(PataponBnd, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp [Patapon] [Fate Tiger Coliseum]|*.BND",
                                .open1 = "BND File(*.BND)|*.BND|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BND Header", "", "", ""}});
}

TEST_F(PataponBnd, NameTableGivesFolderPrefixesInDataOrder)
{
    dir.Write("GAME.BND", MakeNamedBnd(fixture::SampleBndNames()));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.BND");
    ASSERT_FALSE(result.failed) << result.message;
    // The third field is 0x408 + 16 * index: b is name 2, so 0x428, and c.dat is name 4, so 0x448.
    // Folders take up an index but get no line. The blank that ends the name b is not part of it.
    EXPECT_EQ(dir.Read("GAME.BND-LBA.TXT"), "00000800|00000020|00000428|snd\\b\r\n"
                                            "00001000|00000010|00000418|snd\\a.vag\r\n"
                                            "00001800|00000001|00000448|lvl\\c.dat\r\n");
}

TEST_F(PataponBnd, FolderWalkGoesOnBehindTheFoldersOwnName)
{
    // The folder record points at a name record further on; the records
    // between are passed over.
    const std::vector<BndName> names = {
        {"dir/", 0, 0, {}, '\0', 2}, {"skipped", 0x800, 1, "s"}, {"dir/"}, {"kept", 0x1000, 1, "k"}};
    // The count is given by hand, since MakeNamedBnd would include the skipped file and write 2.
    // The file that is listed is name 3, hence 0x408 + 48 = 0x438.
    dir.Write("JUMP.BND", MakeNamedBnd(names, 1));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "JUMP.BND").failed);
    EXPECT_EQ(dir.Read("JUMP.BND-LBA.TXT"), "00001000|00000001|00000438|dir\\kept\r\n");
}

TEST_F(PataponBnd, WithoutNamesEntriesAreNumberedInDataOrder)
{
    dir.Write("PLAIN.BND", MakePlainBnd(SamplePlainEntries(), 0x2000));
    const auto result = plugin.ExtractLba(dir.Path(), "PLAIN.BND");
    ASSERT_FALSE(result.failed) << result.message;
    // Numbers follow the sorted starts, while the third field keeps the record's own place: entry
    // 1 lies at 48 + 16 = 0x40 but starts lowest, so it becomes file000000.
    EXPECT_EQ(dir.Read("PLAIN.BND-LBA.TXT"), "00000800|00000008|00000040|file000000.bnd\r\n"
                                             "00001000|00000010|00000030|file000001.at3\r\n"
                                             "00001800|00000004|00000050|file000002.at3\r\n"
                                             "00002000|00000002|00000060|file000003.dat\r\n");
}

TEST_F(PataponBnd, EqualStartsKeepTheirOrderAndNoFilesListNothing)
{
    // The two entries at 0x800 must come out in record order, 0x30 before 0x40, so a sort that may
    // swap equal starts would not do.
    dir.Write("SAME.BND", MakePlainBnd({{0x800, 1, "a"}, {0x800, 2, "bb"}, {0x400, 3, "ccc"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SAME.BND").failed);
    EXPECT_EQ(dir.Read("SAME.BND-LBA.TXT"), "00000400|00000003|00000050|file000000.dat\r\n"
                                            "00000800|00000001|00000030|file000001.dat\r\n"
                                            "00000800|00000002|00000040|file000002.dat\r\n");
    // The second archive has a filled name table but a count of 0: the count decides, not the
    // names that could be found.
    for (const std::string& empty : {MakePlainBnd({}), MakeNamedBnd(fixture::SampleBndNames(), 0)}) {
        dir.Write("EMPTY.BND", empty);
        EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BND").failed);
        EXPECT_EQ(dir.Read("EMPTY.BND-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.BND.tqx"), "");
    }
}

TEST_F(PataponBnd, RebuildPatchesStartAndSizeAtLbaPos)
{
    const std::string named = MakeNamedBnd(fixture::SampleBndNames());
    const std::string plain = MakePlainBnd(SamplePlainEntries(), 0x2000);
    // In both cases one entry grows from 0x10 to 0x900 bytes and the other line repeats the
    // original values. Entries that the relink list leaves out must stay as they are.
    const struct {
        std::string original, relink;
        std::size_t patched;
    } cases[] = {
        {named, "00000800|00000020|00000428|snd\\b\r\n00001000|00000900|00000418|snd\\a.vag\r\n", 0x418},
        {plain, "00000800|00000008|00000040|file000000.bnd\r\n00001000|00000900|00000030|file000001.at3\r\n", 0x30},
    };
    for (const auto& c : cases) {
        dir.Write("GAME.BND", c.original);
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BND").failed);
        dir.Write("NEW-GAME.BND", c.original);
        dir.Write("GAME.BND-relink-LBA.TXT", c.relink);
        // The second call works on the archive the first one patched and must give the same bytes,
        // so a rebuild may neither use up its side files nor add to values already written.
        for (int call = 0; call < 2; ++call) {
            const auto result = plugin.RebuildLba(dir.Path(), "GAME.BND");
            ASSERT_FALSE(result.failed) << result.message;
        }
        std::string expected = c.original;
        // The start word at the patched position stays 0x1000; the size word 4 bytes behind it
        // becomes 0x900.
        expected.replace(c.patched + 4, 4, Le32(0x900));
        EXPECT_TRUE(dir.Read("NEW-GAME.BND") == expected) << "only the listed start and size words change";
    }
}

TEST_F(PataponBnd, RebuildThatWouldCutTheNameTableIsRefused)
{
    const std::string original = MakeNamedBnd(fixture::SampleBndNames());
    dir.Write("GAME.BND", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BND").failed);
    dir.Write("NEW-GAME.BND", original);
    // Start 0x200 lies below the information records, which fill 0x400 to 0x44F, while the first
    // data of the sample begins at 0x800.
    dir.Write("GAME.BND-relink-LBA.TXT", "00000200|00000020|00000428|snd\\b\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BND").message.rfind("Code 408d - ", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-GAME.BND") == original) << "a refused rebuild patches nothing";
}

TEST_F(PataponBnd, Failures)
{
    const std::string valid = MakeNamedBnd(fixture::SampleBndNames());
    // substr(3) keeps the fourth byte, so the bad archive differs from the valid one in the third
    // letter alone.
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.BND", valid, {{"BAD.BND", "BNE" + valid.substr(3)}}});
}

TEST_F(PataponBnd, HostileArchivesEndInAnError)
{
    const auto names = fixture::SampleBndNames();
    const std::string named = MakeNamedBnd(names);
    // A folder whose own record is the first one: the walk would go round for ever.
    std::vector<BndName> looping = names;
    looping[3].ownRecord = 0;
    // The name runs from 0x47 to 0xBFE, below its information record at 0x1000, and the data at
    // 0x1800 is inside the file too. That leaves the length of 3000 as the reason to refuse it.
    kit::FixtureBytes longName;
    longName.Raw("BND").At(16).U32LE(0x40).At(32).U32LE(1).At(0x43).U32LE(0x1000).Raw(std::string(3000, 'n'));
    longName.At(0x1000).Zeros(8).U32LE(0x1800).U32LE(1).PadTo(0x2000);
    std::string hugeCount = MakePlainBnd(SamplePlainEntries(), 0x2000);
    // This and the next two patches set the top byte of a little-endian word: the count becomes
    // 0x7F000004, the table offset 0x40000040 and the first information offset 0x40000400.
    hugeCount[35] = '\x7f';
    std::string tableOutside = named;
    tableOutside[19] = '\x40';
    std::string informationOutside = named;
    informationOutside[0x43 + 3] = '\x40';
    const std::string cases[] = {
        MakeNamedBnd(looping, 10),
        MakeNamedBnd(names, 4),  // the table ends before the count is reached
        longName.Bytes(),
        named.substr(0, 0x48),   // a name running to the end of the file
        hugeCount,
        tableOutside,
        informationOutside,
        MakePlainBnd({{0x4000, 8}}),  // data beyond the end, read for its extension
        named.substr(0, 20),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dir.Write("BAD.BND", cases[i]);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.BND");
        EXPECT_TRUE(result.failed) << "case " << i;
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.BND"), 0), 0u)
            << result.message;
        // The looping archive has to stay first in cases, because only index 0 is expected to have
        // the word loops in its message.
        if (i == 0) {
            EXPECT_NE(result.message.find("loops"), std::string::npos) << result.message;
        }
    }
}

TEST_F(PataponBnd, RoundTripThroughTheFourSteps)
{
    const auto names = fixture::SampleBndNames();
    // 0x1801 is the exact end of the data, as c.dat has one byte at 0x1800. The expected pieces
    // are in start order, and the folders at indices 0 and 3 contribute none.
    dir.Write("GAME.BND", MakeNamedBnd(names, -1, 0x1801));
    std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.BND", "", {names[2].data, names[1].data, names[4].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");

    kit::ScratchFolder plainDir;
    const auto entries = SamplePlainEntries();
    plainDir.Write("PLAIN.BND", MakePlainBnd(entries, 0x2002));
    problem = kit::CheckRoundTrip(
        {plugin.Path(), plainDir.Path(), "PLAIN.BND", "", {entries[1].data, entries[0].data, entries[2].data, entries[3].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
