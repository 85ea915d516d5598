/*
 * Checks the narnia-dat plugin against small archives whose table block lies behind the data.
 * ExtractLba writes the list, a copy of the table block as GAME.DAT-fat, and GAME.DAT.tqx.
 * RebuildLba needs both side files besides NEW-GAME.DAT and the relink list: it patches the table
 * copy, appends it to the new file and points the header at it. A successful rebuild removes the
 * -fat file, so another one needs a new ExtractLba first.
 */
#include "FixtureBytes.h"
#include "NarniaDatFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeNarnia;

class NarniaDat : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("narnia-dat")};
    kit::ScratchFolder dir;
};

using kit::Le32;

} // namespace

TEST_F(NarniaDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Chronicles Narnia *.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(NarniaDat, ListsInTableOrderUnderTheLastNamePart)
{
    dir.Write("GAME.DAT", fixture::SampleNarnia());
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    // The third column is the record's offset inside the table block: 8 bytes of head, then 16 per
    // record, so 0x08, 0x18 and 0x28. The second entry uses up "gfx", "ui" and "logo one.tm2", but
    // only the last part becomes its name, with the space turned into an underscore.
    EXPECT_EQ(dir.Read("GAME.DAT-LBA.TXT"), "00001000|00000020|00000008|0000-menu.bin\r\n"
                                           "00000800|00000700|00000018|0001-logo_one.tm2\r\n"
                                           "00002000|00000003|00000028|0002-end.bin\r\n");
    EXPECT_EQ(dir.Read("GAME.DAT-fat"), fixture::NarniaTable(fixture::SampleNarniaEntries(), fixture::SampleNameParts()));
}

TEST_F(NarniaDat, RefusesAnEntryInsideTheHeader)
{
    // The second entry starts at 0, where the archive keeps the table's offset and size. It has no
    // data, so the fixture doesn't write over those words.
    dir.Write("HEAD.DAT", MakeNarnia({{0x800, 4, "aaaa"}, {0, 4}}, {{"a", true}, {"b", true}}, 0x810));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "HEAD.DAT").message.rfind("Code 101h - Error!!! ", 0), 0u);
}

TEST_F(NarniaDat, RebuildPatchesTheCopyAndAppendsIt)
{
    const std::string dat = fixture::SampleNarnia();
    dir.Write("GAME.DAT", dat);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    // The old table is cut off at 0x2003 and zeros fill the file up to 0x2800, the next multiple
    // of 2048. The appended table must therefore start at 0x2800.
    const std::string rebuilt = dat.substr(0, 0x2003) + std::string(0x2800 - 0x2003, '\0');
    dir.Write("NEW-GAME.DAT", rebuilt);
    dir.Write("GAME.DAT-relink-LBA.TXT", "00001000|00000020|00000008|0000-menu.bin\r\n"
                                         "00001800|00000905|00000018|0001-logo_one.tm2\r\n"
                                         "00002000|00000003|00000028|0002-end.bin\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.DAT");
    ASSERT_FALSE(result.failed) << result.message;

    auto entries = fixture::SampleNarniaEntries();
    // Only start and size matter here, as NarniaTable doesn't read the data. It writes the size
    // twice, so the comparison covers both size fields and also the fourth word, which must
    // survive.
    entries[1] = {0x1800, 0x905};
    std::string expected = rebuilt + fixture::NarniaTable(entries, fixture::SampleNameParts());
    // Just the table offset changes in the header; the table keeps its length, so the size word at
    // 4 stays.
    expected.replace(0, 4, Le32(0x2800));
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == expected) << "the record's offset and both sizes, and the table offset";
    EXPECT_FALSE(dir.Exists("GAME.DAT-fat"));
    // The first rebuild used up the -fat file, so the same call now stops at that step.
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.DAT").message, "Code 403 - Error Opening " + dir.File("GAME.DAT-fat"));
}

TEST_F(NarniaDat, Failures)
{
    const std::string d = dir.Path();
    dir.Write("GAME.DAT", fixture::SampleNarnia());
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.DAT").message, "Code 101 - Error Opening " + dir.File("MISSING.DAT"));

    // REBUILDLBA opens NEW-, the relink list, the side table, then the index.
    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    // Each call supplies one more input than the last, so the error moves on by one step and
    // proves the order of opening.
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 401 - Error Opening " + dir.File("NEW-GAME.DAT"));
    const std::string rebuilt = fixture::SampleNarnia().substr(0, 0x2003);
    dir.Write("NEW-GAME.DAT", rebuilt);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message,
              "Code 402 - Error Opening " + dir.File("GAME.DAT-relink-LBA.TXT"));
    dir.Write("GAME.DAT-relink-LBA.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 403 - Error Opening " + dir.File("GAME.DAT-fat"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.DAT").failed);
    // ExtractLba has just made both side files; removing the .tqx leaves it as the only one
    // absent. The 404 text has no space before its dash, unlike its neighbours.
    std::remove(dir.File("GAME.DAT.tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 404- Error Opening " + dir.File("GAME.DAT.tqx"));
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == rebuilt) << "a failed rebuild writes nothing";
}

TEST_F(NarniaDat, HostileArchivesEndInAnError)
{
    const auto entries = fixture::SampleNarniaEntries();
    std::string hugeCount = fixture::SampleNarnia();
    // 0x0FFFFFFF records of 16 bytes plus the 16 bytes around them come to exactly 2^32, which
    // wraps to 0 in 32-bit arithmetic, so a size check done that way would pass.
    hugeCount.replace(0x2003 + 4, 4, Le32(0x0FFFFFFF));
    std::string stringOutside = fixture::SampleNarnia();
    // Past the 8-byte head, 48 bytes of records and the 8-byte part count lies the first name
    // part's string offset.
    stringOutside.replace(0x2003 + 8 + 48 + 8, 4, Le32(0x7FFFFFFF));
    // In the case where parts run out, "a" serves the first entry and "b" and "c" the second,
    // which leaves none for the third.
    const std::string cases[] = {
        "\x10\x00",                                                                  // no header
        MakeNarnia(entries, fixture::SampleNameParts(), 0x2003).substr(0, 0x2010),  // table cut short
        hugeCount,
        stringOutside,
        MakeNarnia(entries, {{"a", true}, {"b", false}, {"c", false}}, 0x2003),  // parts run out
        MakeNarnia(entries, {}, 0x2003),                                          // no parts at all
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.DAT", cases);
}

TEST_F(NarniaDat, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.DAT", fixture::SampleNarnia());
    std::vector<std::string> data;
    // The expected data follows the table's order, as the list does, although the second entry
    // lies first in the archive.
    for (const auto& entry : fixture::SampleNarniaEntries())
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.DAT", "", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
