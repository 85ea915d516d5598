/*
 * Runs the usm-pak plugin on archives built in memory and checks its lists, its patches and its
 * refusals. Listing turns the 16-byte records into lines in table order, with start = data base +
 * offset, and names them by a scheme that a letter in the archive's own file name selects.
 * Rebuilding goes the other way: it subtracts the base found in the rebuilt file from the relinked
 * starts and stores offsets and sizes in the records. The round trip at the end joins both
 * directions under two of the naming schemes.
 */
#include "FixtureBytes.h"
#include "UsmPakFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeUsmPak;
using fixture::UsmEntry;

using kit::Le32;

class UsmPak : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("usm-pak")};
    kit::ScratchFolder dir;

    // Writes bytes as bigName, lists the archive and returns the names in list order. The caller
    // picks bigName because the naming scheme depends on it, so the same bytes can give different
    // names.
    std::vector<std::string> Names(const std::string& bigName, const std::string& bytes)
    {
        dir.Write(bigName, bytes);
        const auto result = plugin.ExtractLba(dir.Path(), bigName);
        EXPECT_FALSE(result.failed) << result.message;
        std::vector<std::string> names;
        const std::string list = dir.Read(bigName + "-LBA.TXT");
        // A name begins behind three hex columns of nine characters each, bar included, and ends
        // before the carriage return.
        for (std::size_t at = 0; at < list.size(); at = list.find('\n', at) + 1)
            names.push_back(list.substr(at + 27, list.find('\r', at) - at - 27));
        return names;
    }
};

} // namespace

TEST_F(UsmPak, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Ultimate Spider Man *.PAK",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(UsmPak, ListsTheTableWithStartsFromTheDataBase)
{
    dir.Write("SOUNDD.PAK", MakeUsmPak(fixture::SampleUsmEntries()));
    const auto result = plugin.ExtractLba(dir.Path(), "SOUNDD.PAK");
    ASSERT_FALSE(result.failed) << result.message;
    // Lines stay in table order although the second entry comes first in the data. Record 0 starts
    // at 0x800 + 0x800 = 0x1000. The third column is the record's file offset, 0x310 (784) plus 16
    // per record. The names after the index are read from the data at + 32.
    EXPECT_EQ(dir.Read("SOUNDD.PAK-LBA.TXT"), "00001000|00000BB8|00000310|0000-swing.VAG\r\n"
                                              "00000800|00000064|00000320|0001-web shot.VAG\r\n"
                                              "00002000|00001388|00000330|0002-hit/loud.VAG\r\n");
}

TEST_F(UsmPak, KindComesFromTheFileName)
{
    std::vector<UsmEntry> entries;
    // 25 entries reach the three index ranges checked below: 0 to 9, 10 to 19, and 20 onwards.
    // They lie 0x40 bytes apart without gaps.
    for (std::uint32_t i = 0; i < 25; ++i)
        entries.push_back({i * 0x40, fixture::NamedData("n", 0x40)});
    const std::string pak = MakeUsmPak(entries);
    const auto e = Names("MOVIEE.PAK", pak);
    ASSERT_EQ(e.size(), 25u);
    EXPECT_EQ(e[0], "file0000.VAG");
    EXPECT_EQ(e[9], "file0009.VAG");
    EXPECT_EQ(e[10], "file0010.IPU");
    EXPECT_EQ(e[19], "file0019.IPU");
    EXPECT_EQ(e[20], "file0020.PSS");
    EXPECT_EQ(e[24], "file0024.PSS");
    // Index 10 tells the schemes apart: IPU under E, a name from the data under D, and DAT for the
    // other letters tried here.
    EXPECT_EQ(Names("MAPMx.PAK", pak)[10], "file0010.DAT");
    EXPECT_EQ(Names("MAPdx.PAK", pak)[10], "file0010.DAT") << "the kind letter is compared case-sensitively";
    // Dx.PAK has exactly six characters, the shortest length at which the letter counts; D.PAK
    // below has five.
    EXPECT_EQ(Names("Dx.PAK", pak)[10], "0010-n.VAG") << "the second character before the dot";
    EXPECT_EQ(Names("xD.PAK", pak)[10], "file0010.DAT");
    EXPECT_EQ(Names("D.PAK", pak)[10], "file0010.DAT") << "a name shorter than six characters has no kind";
}

TEST_F(UsmPak, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.PAK", MakeUsmPak({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PAK").failed);
    EXPECT_EQ(dir.Read("EMPTY.PAK-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.PAK.tqx"), "");
}

TEST_F(UsmPak, RebuildStoresStartsFromTheRebuiltDataBase)
{
    const std::string original = MakeUsmPak(fixture::SampleUsmEntries());
    std::string rebuilt = original;
    rebuilt.replace(28, 4, Le32(0x400));  // the base is read from the file being patched
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"SOUNDD.PAK", original,
                                                  "00001000|00000BBC|00000310|0000-swing.VAG\r\n"
                                                  "00000800|00000064|00000320|0001-web shot.VAG\r\n",
                                                  rebuilt}));
    std::string expected = rebuilt;
    // Starts are stored less the new base: 0x1000 - 0x400 = 0xC00 and 0x800 - 0x400 = 0x400.
    // Record 2 is not in the relink list and keeps its old words.
    expected.replace(0x310, 8, Le32(0xC00) + Le32(0xBBC));
    expected.replace(0x320, 8, Le32(0x400) + Le32(0x64));
    EXPECT_TRUE(dir.Read("NEW-SOUNDD.PAK") == expected) << "only offsets and sizes change";

    // A start of 0x200 lies below the base of 0x400, so its offset would be negative.
    dir.Write("SOUNDD.PAK-relink-LBA.TXT", "00000200|00000BBC|00000310|0000-swing.VAG\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SOUNDD.PAK").message.substr(0, 9), "Code 408 ");
}

TEST_F(UsmPak, Failures)
{
    const std::string valid = MakeUsmPak(fixture::SampleUsmEntries());
    std::string noMarker = valid;
    // Byte 62 is the third of the four marker bytes at 60. SHORT.PAK ends long before the marker's
    // place.
    noMarker[62] = '\x01';
    kit::ExpectOneFileStepFailures(plugin, dir, {"SOUNDD.PAK", valid, {{"BADD.PAK", noMarker}, {"SHORT.PAK", "\xFF\xFF"}}});
}

TEST_F(UsmPak, HostileArchivesEndInAnError)
{
    const std::string valid = MakeUsmPak(fixture::SampleUsmEntries());
    std::string hugeCount = valid;
    // Byte 77 is the high half of the count, so 3 becomes 0x7F03: 32515 records, far more than the
    // file has room for.
    hugeCount[77] = '\x7f';
    std::string nameOutside = valid;
    // Record 0 now points past the end of the file, and so does the name at + 32 in its data.
    // BADD.PAK has the D that makes the plugin read that name.
    nameOutside.replace(0x310, 4, Le32(0x10000000));
    std::string past4GiB = valid;
    // 0xFFFFFF00 plus the 0x800 offset of record 0 no longer fits in 32 bits.
    past4GiB.replace(28, 4, Le32(0xFFFFFF00));
    std::string noNul = valid.substr(0, 0x1000 + 40);
    const std::string cases[] = {hugeCount, nameOutside, past4GiB, noNul, valid.substr(0, 78)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BADD.PAK", cases);
}

TEST_F(UsmPak, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleUsmEntries();
    // The two names run the cycle once with names from the data and once with names by index.
    for (const char* name : {"SOUNDD.PAK", "MOVIEE.PAK"}) {
        dir.Write(name, MakeUsmPak(entries));
        const std::string problem = kit::CheckRoundTrip(
            {plugin.Path(), dir.Path(), name, "", {entries[0].data, entries[1].data, entries[2].data}},
            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
        EXPECT_EQ(problem, "") << name;
    }
}
