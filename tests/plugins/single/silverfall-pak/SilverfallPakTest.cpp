/*
 * Runs the plugin on small PACK archives built in memory and compares the files it leaves in a
 * scratch folder with exact expected bytes. Extraction turns an archive into a list sorted by
 * offset, a .tqx file and a raw copy of the table. The rebuild patches that copy from the relink
 * list, appends it to the NEW- archive and deletes it, so each rebuild needs an extraction before
 * it. The remaining tests pin the error codes and the order in which they appear, damaged headers
 * and the full round trip.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "SilverfallPakFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakePack;
using fixture::PackRecord;

// GoogleTest constructs the fixture anew for each test, so every test has its own plugin and
// folder objects.
class SilverfallPak : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("silverfall-pak")};
    kit::ScratchFolder dir;
};

using kit::Le32;

} // namespace

TEST_F(SilverfallPak, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Silverfall DATA |*.PAK",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 1,
                                .trailer = {"", "", "", "PACK Header", "", "", ""}});
}

// A record is 12 bytes with its offset field at +4, so table slot 2 gives LbaPos 2 * 12 + 4 = 0x1C
// and slot 3 gives 0x28. Slot 1 is all zero and gets no line, but it still counts in these
// positions.
TEST_F(SilverfallPak, ListsInOffsetOrderFromACopyOfTheTable)
{
    const std::string pak = fixture::SamplePack();
    dir.Write("GAME.PAK", pak);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PAK").failed);
    // Numbers follow the sorted place; LbaPos stays on the record's own offset
    // field inside the copy; the empty slot uses up no number.
    EXPECT_EQ(dir.Read("GAME.PAK-LBA.TXT"), "00000010|00000030|0000001C|file000000.dat\r\n"
                                           "00000040|00000900|00000004|file000001.at3\r\n"
                                           "00000940|00000003|00000028|file000002.dat\r\n");
    // Unlike the list, the copy keeps table order and the empty slot; dropping or sorting records
    // here would make the listed LbaPos values point at the wrong fields.
    EXPECT_EQ(dir.Read("GAME.PAK-tmp.tbl"), fixture::PackTable(fixture::SamplePackRecords()));
    EXPECT_EQ(dir.Read("GAME.PAK.tqx").size(), 36u);
}

TEST_F(SilverfallPak, EqualOffsetsKeepTableOrderAndEmptyTablesListNothing)
{
    // The third record has the lowest offset and moves to the front with LbaPos 0x1C. The two
    // records at 0x20 tie, and their LbaPos values 4 and 0x10 show that the sort must be stable.
    dir.Write("SAME.PAK", MakePack({{0, 0x20, 4, "bbbb"}, {0, 0x20, 2}, {0, 0x10, 1, "a"}}, 0x30));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SAME.PAK").failed);
    EXPECT_EQ(dir.Read("SAME.PAK-LBA.TXT"), "00000010|00000001|0000001C|file000000.dat\r\n"
                                           "00000020|00000004|00000004|file000001.dat\r\n"
                                           "00000020|00000002|00000010|file000002.dat\r\n");

    // The first archive has only zero records; the second states a table size of 11, one byte
    // short of a single record. Both count as success with empty outputs, not as an error.
    for (const std::string& bytes : {MakePack({{0, 0, 0}, {0, 0, 0}}, 0x10), MakePack({{0, 0x10, 4}}, 0x10, 11)}) {
        dir.Write("EMPTY.PAK", bytes);
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PAK").failed);
        EXPECT_EQ(dir.Read("EMPTY.PAK-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.PAK.tqx"), "");
    }
}

// The second record covers bytes 4 to 11, which are the header's table offset and size words.
TEST_F(SilverfallPak, RefusesAnEntryInsideTheHeader)
{
    // The rebuild would write the table's offset into that entry's data.
    dir.Write("HEAD.PAK", MakePack({{0, 0x10, 4, "aaaa"}, {0, 4, 8}}, 0x20));
    // rfind with start 0 can match only at the front, so a result of 0 means the message starts
    // with this text.
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "HEAD.PAK").message.rfind("Code 101h - Error!!! ", 0), 0u);
    EXPECT_FALSE(dir.Exists("HEAD.PAK-LBA.TXT"));
}

TEST_F(SilverfallPak, RebuildAppendsThePatchedTableAndPointsTheHeaderAtIt)
{
    const std::string pak = fixture::SamplePack();
    dir.Write("GAME.PAK", pak);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.PAK").failed);
    // The cut at 0x944 drops the 48-byte table and leaves header and data, so the rebuild has to
    // supply the table from its side copy.
    const std::string rebuilt = pak.substr(0, 0x944);
    dir.Write("NEW-GAME.PAK", rebuilt);
    dir.Write("GAME.PAK-relink-LBA.TXT", "00000010|00000030|0000001C|file000000.dat\r\n"
                                         "00000040|00000905|00000004|file000001.at3\r\n"
                                         "00000950|00000003|00000028|file000002.dat\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.PAK");
    ASSERT_FALSE(result.failed) << result.message;

    // Changes are placed by LbaPos, not by line number: the second line has LbaPos 4 and lands in
    // record 0, the third has 0x28 and lands in record 3. The first line repeats the stored
    // values, and the kept words such as 0xA1 stay.
    auto records = fixture::SamplePackRecords();
    records[0].size = 0x905;
    records[3].start = 0x950;
    std::string expected = rebuilt + fixture::PackTable(records);
    // The table starts where the new file ended before the append, at 0x944. The size word at 8
    // stays 48 because no record is added or removed.
    expected.replace(4, 4, Le32(0x944));
    EXPECT_TRUE(dir.Read("NEW-GAME.PAK") == expected) << "only the sizes, offsets and the table offset change";
    EXPECT_FALSE(dir.Exists("GAME.PAK-tmp.tbl"));

    // The side table is gone, so a second run cannot append a stale copy.
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.PAK").message,
              "Code 401 - Error Opening " + dir.File("GAME.PAK-tmp.tbl"));
    EXPECT_TRUE(dir.Read("NEW-GAME.PAK") == expected);
}

// The side table's name comes from the archive's name. B is extracted second and has two records
// against one in A, so a shared file would show up in the first comparison.
TEST_F(SilverfallPak, TwoArchivesInOneFolderKeepTheirOwnSideTables)
{
    dir.Write("A.PAK", MakePack({{0, 0x10, 4, "aaaa"}}, 0x20));
    dir.Write("B.PAK", MakePack({{0, 0x10, 8, "bbbbbbbb"}, {0, 0x18, 1, "b"}}, 0x20));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "A.PAK").failed);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "B.PAK").failed);
    EXPECT_EQ(dir.Read("A.PAK-tmp.tbl"), fixture::PackTable({{0, 0x10, 4}}));
    EXPECT_EQ(dir.Read("B.PAK-tmp.tbl"), fixture::PackTable({{0, 0x10, 8}, {0, 0x18, 1}}));
}

TEST_F(SilverfallPak, Failures)
{
    const std::string d = dir.Path();
    dir.Write("GAME.PAK", fixture::SamplePack());
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.PAK").message, "Code 101 - Error Opening " + dir.File("MISSING.PAK"));
    // Only the magic differs from a valid archive, so the refusal can come from nothing else, and
    // it must come before any output file is created.
    dir.Write("BAD.PAK", "KCAP" + fixture::SamplePack().substr(4));
    EXPECT_EQ(plugin.ExtractLba(d, "BAD.PAK").message, "Code 101a - invalid file header " + dir.File("BAD.PAK"));
    for (const char* left : {"BAD.PAK-tmp.tbl", "BAD.PAK-LBA.TXT", "BAD.PAK.tqx"})
        EXPECT_FALSE(dir.Exists(left)) << left;

    // REBUILDLBA opens the side table first, and NEW- only after the lists.
    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.PAK").message, "Code 401 - Error Opening " + dir.File("GAME.PAK-tmp.tbl"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.PAK").failed);
    const std::string list = dir.Read("GAME.PAK-LBA.TXT");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.PAK").message,
              "Code 402 - Error Opening " + dir.File("GAME.PAK-relink-LBA.TXT"));
    dir.Write("GAME.PAK-relink-LBA.TXT", list);
    // With the .tqx gone and NEW-GAME.PAK not yet written, the 404 shows that the .tqx is opened
    // first. The next extraction restores it, which lets the run reach the 403.
    std::remove(dir.File("GAME.PAK.tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.PAK").message, "Code 404- Error Opening " + dir.File("GAME.PAK.tqx"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.PAK").failed);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.PAK").message, "Code 403 - Error Opening " + dir.File("NEW-GAME.PAK"));
    EXPECT_TRUE(dir.Exists("GAME.PAK-tmp.tbl")) << "a later run can still complete";
}

TEST_F(SilverfallPak, HostileArchivesEndInAnError)
{
    const std::string valid = fixture::SamplePack();
    std::string tableOffsetOutside = valid;
    // The offset and size sums overflow 32 bits: 0xFFFFFFF0 + 0x30 wraps to 0x20, which would look
    // like a place inside the file. The entry at 0xFFFFFFFE with size 8 wraps to 6 in the same
    // way.
    tableOffsetOutside.replace(4, 4, Le32(0xFFFFFFF0));
    const struct {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {valid.substr(0, 10), "Code 101t"},
        {MakePack({{0, 0x10, 4, "aaaa"}}, 0x20, 0xFFFFFFF0), "Code 101t"},     // table past the end
        {tableOffsetOutside, "Code 101t"},
        {MakePack({{0, 0xFFFFFFFE, 8}}, 0x20), "Code 101t"},                   // entry's first bytes past the end
    };
    for (const auto& c : cases) {
        dir.Write("BAD.PAK", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.PAK");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.expected, 0), 0u) << result.message;
    }
}

TEST_F(SilverfallPak, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.PAK", fixture::SamplePack());
    // The contents are expected in list order, so the block at 0x10 comes before the RIFF entry,
    // although the table has them the other way round.
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.PAK", "", {std::string(0x30, 'x'),
                                                                         "RIFF" + std::string(0x8FC, 'R'), "abc"}},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(dir.Exists("GAME.PAK-tmp.tbl"));
}
