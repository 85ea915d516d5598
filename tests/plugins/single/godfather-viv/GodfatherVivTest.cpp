/*
 * Checks the godfather-viv plugin against small IGH archives that MakeIghViv builds in memory. The
 * listing tests write an archive to a scratch folder, let the plugin list it and compare the text.
 * The rebuild test feeds an edited list back and compares NEW-GAME.VIV byte for byte, and the last
 * test runs the whole extract and rebuild cycle with a grown entry.
 */
#include "IghVivFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeIghViv;

class GodfatherViv : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("godfather-viv")};
    kit::ScratchFolder dir;
};

// Gives the low four bytes of length, lowest first, as the header holds them at offset 4: 0x2010
// becomes 10 20 00 00.
std::string LengthField(std::size_t length)
{
    return std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                       static_cast<char>(length >> 24)};
}

} // namespace

TEST_F(GodfatherViv, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp The Godfather Mod Wars GODFATH0 *.VIV",
                                .open1 = "VIV File(*.VIV)|*.VIV|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "IGH Header", "", "", ""}});
}

// Lines are sorted by start, while the number in a name is the record's index and the third column
// its offset, 16 + 12 * index. Record 0 starts at 0x2000, so it comes last but stays file000000 at
// 0x10.
TEST_F(GodfatherViv, ListsInDataOrderNumberedInTableOrder)
{
    dir.Write("GAME.VIV", MakeIghViv(fixture::SampleVivEntries(), 0x2010));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.VIV");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.VIV-LBA.TXT"), "00000800|00000010|0000001C|file000001.at3\r\n"
                                            "00001000|00000700|00000028|file000002.dat\r\n"
                                            "00001800|00000002|00000034|file000003.dat\r\n"
                                            "00002000|00000006|00000010|file000000.prx\r\n");
}

TEST_F(GodfatherViv, ExtensionsFromTheFirstFourBytes)
{
    // Matching is exact: PSMG and lower-case riff fall back to dat. The ELF literal is split
    // because E would otherwise be read as another hex digit of \x7F.
    const struct {
        std::string magic, extension;
    } cases[] = {{"BFFB", "bf"},   {"PAD ", "pad"}, {"PSMF", "pmf"}, {"RIFF", "at3"}, {"Mus!", "mus"},
                 {"~PSP", "prx"},  {"~SCE", "prx"}, {"\x7F" "ELF", "prx"}, {"NPSF", "wav"}, {"BNKl", "bnk"},
                 {"SCHl", "asf"},  {"PSMG", "dat"}, {"riff", "dat"}};
    for (const auto& c : cases) {
        dir.Write("ONE.VIV", MakeIghViv({{0x800, 4, c.magic}}));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ONE.VIV").failed);
        EXPECT_EQ(dir.Read("ONE.VIV-LBA.TXT"), "00000800|00000004|00000010|file000000." + c.extension + "\r\n")
            << c.magic;
    }
}

TEST_F(GodfatherViv, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.VIV", MakeIghViv({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.VIV").failed);
    EXPECT_EQ(dir.Read("EMPTY.VIV-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.VIV.tqx"), "");
}

TEST_F(GodfatherViv, RebuildPatchesStartSizeAndTheArchiveLength)
{
    const std::string original = MakeIghViv(fixture::SampleVivEntries(), 0x2010);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.VIV", original,
                                                  "00000800|00000014|0000001C|file000001.at3\r\n"
                                                  "00001000|00000700|00000028|file000002.dat\r\n"
                                                  "00001800|00000002|00000034|file000003.dat\r\n"
                                                  "00002800|00000006|00000010|file000000.prx\r\n"}));
    std::string expected = original;
    // Record 1 begins at 0x1C with its size four bytes in, which grows from 0x10 to 0x14. Record
    // 0's start goes from 0x2000 to 0x2800, so just its second byte changes.
    expected[0x1C + 4] = 0x14;
    expected[0x10 + 1] = 0x28;
    // The fixture fills this field with 0xDEADBEEF, so the real length can only come from the
    // rebuild.
    expected.replace(4, 4, LengthField(original.size()));
    EXPECT_TRUE(dir.Read("NEW-GAME.VIV") == expected);

    // The empty list names no record, yet the length must still follow the file on disk, now five
    // bytes longer.
    dir.Write("NEW-GAME.VIV", original + "grown");
    dir.Write("GAME.VIV-relink-LBA.TXT", "");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAME.VIV").failed);
    EXPECT_EQ(dir.Read("NEW-GAME.VIV").substr(4, 4), LengthField(original.size() + 5));
}

TEST_F(GodfatherViv, Failures)
{
    const std::string valid = MakeIghViv(fixture::SampleVivEntries(), 0x2010);
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.VIV", valid, {{"BIG.VIV", "BIGF" + valid.substr(4)}}});
}

TEST_F(GodfatherViv, HostileArchivesEndInAnError)
{
    const std::string valid = MakeIghViv(fixture::SampleVivEntries(), 0x2010);
    std::string hugeCount = valid;
    hugeCount[11] = '\x7f';
    std::string dataOutside = valid;
    dataOutside[0x10 + 3] = '\x40';
    // The cuts end inside the count, inside the second record, and four bytes before the end of
    // record 0's data.
    const std::string cases[] = {hugeCount, dataOutside, valid.substr(0, 10), valid.substr(0, 30),
                                 valid.substr(0, 0x2002)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.VIV", cases);
}

TEST_F(GodfatherViv, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleVivEntries();
    // 0x2006 is exactly where the last data ends. The expected contents follow list order, so
    // entry 0 comes last.
    dir.Write("GAME.VIV", MakeIghViv(entries, 0x2006));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.VIV", "", {entries[1].data, entries[2].data, entries[3].data, entries[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
