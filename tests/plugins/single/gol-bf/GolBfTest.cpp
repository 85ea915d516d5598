/*
 * Checks the gol-bf plugin against archives built by MakeGolBf. A name's -c or -u ending carries
 * the compressed flag out of the archive and back: listing derives it from the size word, and
 * rebuilding turns it into the flag again. Many rebuild tests skip the full cycle: they list the
 * sample, place an untouched copy as NEW-GAME.BF, hand the plugin a relink list written by hand,
 * and compare the copy with the original bytes.
 */
#include "FixtureBytes.h"
#include "GolBfFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using fixture::GolEntry;
using fixture::MakeGolBf;

using kit::Le32;

// GoogleTest makes a new fixture object for each test, so no archive or list is carried from one
// test to the next.
class GolBf : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("gol-bf")};
    kit::ScratchFolder dir;

    // The sample, listed; its relink list is written by the caller.
    std::string Listed()
    {
        const std::string original = MakeGolBf(fixture::SampleGolEntries());
        dir.Write("GAME.BF", original);
        // This cannot be an ASSERT, since GoogleTest's fatal checks work only in functions that
        // return void.
        EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BF").failed);
        // The copy stands in for the output of the step that joins the data, so RebuildLba has a
        // file to patch. The returned bytes are the baseline for comparing it.
        dir.Write("NEW-GAME.BF", original);
        return original;
    }
};

} // namespace

TEST_F(GolBf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Gangs of London GOL v1.0|*.BF",
                                .open1 = "BF File(*.BF)|*.BF|All files (*.*)|*.*|",
                                .padding = 4,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BFFB Header", "", "", ""}});
}

// Lines keep table order here, so the entry at 0xFE stays last. The third column points at a
// record's offset word, 0x20 + 16 * index + 4. A size word of 0x90000008 loses its top bit and is
// listed as 10000008, but it counts as plain: the -c entries here have 0x80000000 as their only
// flag.
TEST_F(GolBf, NamesTellCompressedFromPlainEntries)
{
    const std::vector<GolEntry> entries = {
        {0x100, "RIFF...."},          {0x108, "zzzz", 0x80000000}, {0x10C, "", 0x80000000},
        {0x10C, "PAD ....", 0x90000000}, {0x114, "~SCE"},         {0x118, "\x7F" "ELF"},
        {0x11C, "none"},              {0x120, "BFFB"},             {0x0FE, "BF"},
    };
    dir.Write("GAME.BF", MakeGolBf(entries, 0x100));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BF").failed);
    EXPECT_EQ(dir.Read("GAME.BF-LBA.TXT"), "00000100|00000008|00000024|file000000-u.at3\r\n"
                                           "00000108|00000004|00000034|file000001-c.bin\r\n"
                                           "0000010C|00000000|00000044|file000002-c.bin\r\n"
                                           "0000010C|10000008|00000054|file000003-u.pad\r\n"
                                           "00000114|00000004|00000064|file000004-u.prx\r\n"
                                           "00000118|00000004|00000074|file000005-u.prx\r\n"
                                           "0000011C|00000004|00000084|file000006-u.dat\r\n"
                                           "00000120|00000004|00000094|file000007-u.bf\r\n"
                                           "000000FE|00000002|000000A4|file000008-u.dat\r\n");
}

TEST_F(GolBf, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.BF", MakeGolBf({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BF").failed);
    EXPECT_EQ(dir.Read("EMPTY.BF-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.BF.tqx"), "");
}

// A -u name writes offset, size word and final size, 12 bytes. A -c name writes the first two and
// sets the top bit, so 0x65 becomes 0x80000065 and the last word is kept. A name of neither kind
// also keeps the last word, but gets no flag.
TEST_F(GolBf, RebuildRestoresTheFlagFromTheName)
{
    const std::string original = Listed();
    const std::string relink = "00000100|00000BBC|00000024|file000000-u.at3\r\n"
                               "00000CC0|00000065|00000034|file000001-c.bin\r\n"
                               "00000D28|00001390|00000044|file000002-X.dat\n";  // LF only; neither kind
    std::string expected = original;
    expected.replace(0x24, 12, Le32(0x100) + Le32(0xBBC) + Le32(0xBBC));
    expected.replace(0x34, 8, Le32(0xCC0) + Le32(0x80000065));
    expected.replace(0x44, 8, Le32(0xD28) + Le32(0x1390));
    // Up to two extra columns may stand between the position and the name, and they must not
    // change the result.
    for (const std::string& columns : {std::string(), std::string("0000ABCD|"), std::string("0000ABCD|00000001|")}) {
        std::string lines = relink;
        // Three columns of eight digits and a bar take 27 characters, so the insertion lands just
        // before the name. Each line must end in LF: without one, find gives npos, at wraps to 0
        // and the loop starts over.
        for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1)
            lines.insert(at + 27, columns);
        // Every pass needs a fresh copy, or bytes patched by the pass before could hide a failure.
        dir.Write("NEW-GAME.BF", original);
        dir.Write("GAME.BF-relink-LBA.TXT", lines);
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.BF");
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_TRUE(dir.Read("NEW-GAME.BF") == expected) << "columns: " << columns;
    }
}

TEST_F(GolBf, SevenDigitNumbersKeepTheirKind)
{
    const std::string original = Listed();
    // The kind must be found behind a number of any width, not at a fixed column. The sample's
    // entry 0 is plain, so the flag set here comes from the name alone.
    dir.Write("GAME.BF-relink-LBA.TXT", "00000100|00000BBC|00000024|file1000000-c.bin\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAME.BF").failed);
    EXPECT_EQ(dir.Read("NEW-GAME.BF").substr(0x24, 12), Le32(0x100) + Le32(0x80000BBC) + original.substr(0x2C, 4));
}

// An empty name stops the patching without an error. The third line would move its entry from
// 0xD24 to 0xD28, so carrying on past the stop would show in the comparison.
TEST_F(GolBf, NamelessLineEndsThePatch)
{
    const std::string original = Listed();
    dir.Write("GAME.BF-relink-LBA.TXT", "00000100|00000BBC|00000024|file000000-u.at3\r\n"
                                        "00000CC0|00000065|00000034|\r\n"
                                        "00000D28|00001390|00000044|file000002-u.bnk\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAME.BF").failed);
    std::string expected = original;
    expected.replace(0x24, 12, Le32(0x100) + Le32(0xBBC) + Le32(0xBBC));
    EXPECT_TRUE(dir.Read("NEW-GAME.BF") == expected);
}

TEST_F(GolBf, RelinkListsOfAnotherShapeAreRefusedBeforeAnyWrite)
{
    const std::string original = Listed();
    // One list has six numbers before the name and the other two, just outside the three to five
    // that are accepted.
    for (const char* text : {"00000100|00000BBC|00000024|00000000|00000000|00000000|f\r\n", "00000100|00000BBC|f\r\n"}) {
        dir.Write("GAME.BF-relink-LBA.TXT", text);
        EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BF").message,
                  "Code 405 - Error invalid text format " + dir.File("GAME.BF-relink-LBA.TXT"))
            << text;
        EXPECT_TRUE(dir.Read("NEW-GAME.BF") == original);
    }
    // This line has a valid shape, but its size already fills the bit used as the flag, and offset
    // plus size would wrap to 0 in 32 bits.
    dir.Write("GAME.BF-relink-LBA.TXT", "80000000|80000000|00000034|file000001-c.bin\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BF").message.substr(0, 9), "Code 408 ");
    EXPECT_TRUE(dir.Read("NEW-GAME.BF") == original);
}

TEST_F(GolBf, APositionBeforeARecordsStartIsRefusedAndTheMagicKept)
{
    const std::string original = Listed();
    // The position is that of the offset word, 4 bytes into a record, so 2 would put the record's
    // start below 0. A write there would also run over the last two bytes of the magic.
    dir.Write("GAME.BF-relink-LBA.TXT", "00000100|00000BBC|00000002|file000000-u.at3\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BF").message.substr(0, 10), "Code 402p ");
    EXPECT_TRUE(dir.Read("NEW-GAME.BF") == original);
}

// The rebuilt file keeps only the head before the first entry's data: a
// position edited to point past it would patch that data.
TEST_F(GolBf, APositionInsideEntryDataIsRefusedBeforeAnyWrite)
{
    const std::string original = Listed();
    // The first entry fills 0x100 up to 0xCBC, so 0x200 lies inside its data.
    dir.Write("GAME.BF-relink-LBA.TXT", "00000100|00000BBC|00000200|file000000-u.at3\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BF").message.substr(0, 10), "Code 408h ");
    EXPECT_TRUE(dir.Read("NEW-GAME.BF") == original);
}

TEST_F(GolBf, ARelinkListThatIsNoFileIsRefusedWithTheReason)
{
    const std::string original = Listed();
    // Opening a FIFO for reading normally blocks until a writer appears, so the plugin has to
    // notice the file type or this test would hang.
    ASSERT_EQ(::mkfifo(dir.File("GAME.BF-relink-LBA.TXT").c_str(), 0600), 0);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BF").message,
              "Code 403 - Error Opening " + dir.File("GAME.BF-relink-LBA.TXT") + ": it is a FIFO, not a file");
    EXPECT_TRUE(dir.Read("NEW-GAME.BF") == original);
}

TEST_F(GolBf, Failures)
{
    const std::string valid = MakeGolBf(fixture::SampleGolEntries());
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.BF", valid, {{"BAD.BF", "BFFC" + valid.substr(4)}, {"TINY.BF", "BF"}}});
}

TEST_F(GolBf, HostileArchivesEndInAnError)
{
    const std::string valid = MakeGolBf(fixture::SampleGolEntries());
    std::string hugeCount = valid;
    hugeCount[11] = '\x7f';
    std::string tableOutside = valid;
    tableOutside.replace(16, 4, Le32(0x7FFFFFF0));
    // The cuts end inside the count and after the second of three records, as the table runs from
    // 0x20 to 0x50.
    const std::string cases[] = {hugeCount, tableOutside, valid.substr(0, 10), valid.substr(0, 0x40)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BF", cases);
}

TEST_F(GolBf, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleGolEntries();
    dir.Write("GAME.BF", MakeGolBf(entries));
    // The flagged entry is expected back as its stored bytes, without any unpacking.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.BF", "", {entries[0].data, entries[1].data, entries[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
