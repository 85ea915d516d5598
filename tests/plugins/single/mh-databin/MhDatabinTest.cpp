/*
 * Runs the mh-databin plugin on DATA.BIN archives built in memory and compares its lists, rebuilt
 * files and error codes with exact values. A test writes an archive into its scratch folder and
 * calls ExtractLba, which leaves a text list and a .tqx file beside it. For a rebuild,
 * NEW-DATA.BIN and a relink list must be there before RebuildLba, which changes NEW-DATA.BIN in
 * place. The expected numbers come from the fixture's layout, so a change there moves them too.
 */
#include "FixtureBytes.h"
#include "MhDatabinFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeMhDatabin;

using kit::Le32;

// Splits a list at its CR LF line ends and drops both characters. A list that isn't empty must end
// in a line feed: the last find plus 1 then equals list.size(), which ends the loop.
std::vector<std::string> Lines(const std::string& list)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < list.size(); at = list.find('\n', at) + 1)
        lines.push_back(list.substr(at, list.find('\r', at) - at));
    return lines;
}

class MhDatabin : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("mh-databin")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(MhDatabin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Monster Hunter Data *.BIN",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(MhDatabin, ListsEveryEntryOfTheFixedTable)
{
    dir.Write("DATA.BIN", MakeMhDatabin(fixture::SampleMhData()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BIN").failed);
    const auto lines = Lines(dir.Read("DATA.BIN-LBA.TXT"));
    ASSERT_EQ(lines.size(), 5821u);
    // The columns are start, size and the place of the entry's start sector in the table. Entry 0
    // has 3004 bytes, so it fills two sectors (0x1000) from sector 12 (0x6000), and entry 1
    // follows at sector 14 (0x7000).
    EXPECT_EQ(lines[0], "00006000|00001000|00000000|file000000.at3");
    EXPECT_EQ(lines[1], "00007000|00000800|00000004|file000001.prx");
    EXPECT_EQ(lines[2], "00007800|00001800|00000008|file000002.dat");
    EXPECT_EQ(lines[3], "00009000|00000000|0000000C|file000003.dat") << "an empty entry at the end reads no bytes";
    // The last entry's table place is 4 * 5820 = 0x5AF0.
    EXPECT_EQ(lines[5820], "00009000|00000000|00005AF0|file005820.dat");
    // The .tqx file takes 12 bytes per entry, empty ones included.
    EXPECT_EQ(dir.Read("DATA.BIN.tqx").size(), 5821u * 12);
}

TEST_F(MhDatabin, ExtensionsComeFromTheFirstBytesEvenOfAnEmptyEntry)
{
    // "PAD_" shows that the fourth byte counts: only "PAD " with a space gives pad. "\x7F" stands
    // apart from "ELF" because E is a hex digit and would join the escape.
    const struct {
        std::string first;
        const char* extension;
    } cases[] = {{"BFFB", "bf"},   {"PAD ", "pad"}, {"PSMF", "pmf"}, {"RIFF", "at3"}, {"Mus!", "mus"},
                 {"~PSP", "prx"},  {"~SCE", "prx"}, {"\x7F" "ELF", "prx"}, {"NPSF", "wav"}, {"BNKl", "bnk"},
                 {"PAD_", "dat"}};
    for (const auto& c : cases) {
        // An empty entry 0 starts where entry 1's bytes begin.
        std::string bin = MakeMhDatabin({"", c.first + "rest"});
        dir.Write("DATA.BIN", bin);
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BIN").failed);
        const auto lines = Lines(dir.Read("DATA.BIN-LBA.TXT"));
        EXPECT_EQ(lines[0], std::string("00006000|00000000|00000000|file000000.") + c.extension) << c.first;
        EXPECT_EQ(lines[1], std::string("00006000|00000800|00000004|file000001.") + c.extension) << c.first;
    }
}

TEST_F(MhDatabin, RebuildStoresStartSectorsAndTheClosingSector)
{
    const std::string original = MakeMhDatabin(fixture::SampleMhData());
    // 3000 more bytes make the file 39864 bytes long, which rounds up to 20 sectors, so the
    // closing sector goes from 18 to 20.
    const std::string rebuilt = original + std::string(3000, 'g');
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"DATA.BIN", original,
                                                  "00006000|00001000|00000000|file000000.at3\r\n"
                                                  "00008000|00000800|00000004|file000001.prx\r\n",
                                                  rebuilt}));
    std::string expected = rebuilt;
    // Entry 1 moves to 0x8000, which is sector 0x10. Entry 0 keeps its start, so its word stays
    // the same.
    expected.replace(4, 4, Le32(0x10));
    expected.replace(4 * 5821, 4, Le32(static_cast<std::uint32_t>((rebuilt.size() + 2047) / 2048)));
    EXPECT_TRUE(dir.Read("NEW-DATA.BIN") == expected) << "a start sector and the closing sector change";

    dir.Write("NEW-DATA.BIN", original);
    dir.Write("DATA.BIN-relink-LBA.TXT", "");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "DATA.BIN").failed);
    EXPECT_TRUE(dir.Read("NEW-DATA.BIN") == original) << "the closing sector is already the file's end";

    // 0x6001 is no multiple of 2048 and can't be stored as a sector number, so the rebuild must
    // refuse it.
    dir.Write("DATA.BIN-relink-LBA.TXT", "00006001|00001000|00000000|file000000.at3\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "DATA.BIN").message.substr(0, 10), "Code 408s ");
}

TEST_F(MhDatabin, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"DATA.BIN", MakeMhDatabin(fixture::SampleMhData())});
}

TEST_F(MhDatabin, HostileTablesEndInAnError)
{
    const std::string valid = MakeMhDatabin(fixture::SampleMhData());
    std::string descending = valid;
    // Entry 2 now starts at sector 1, before entry 1 at sector 14, so the distance between them is
    // negative.
    descending.replace(8, 4, Le32(1));
    std::string past4GiB = valid;
    // Sector 0x00200000 times 2048 is exactly 4 GiB, the first offset that 32 bits can't hold.
    past4GiB.replace(4 * 5821, 4, Le32(0x00200000));
    // The last case ends two bytes into the closing sector, so the table itself is incomplete.
    const std::string cases[] = {descending, past4GiB, valid.substr(0, 4 * 5821 + 2)};
    for (const std::string& bytes : cases) {
        dir.Write("BAD.BIN", bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.BIN");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101", 0), 0u) << result.message;
    }
}

TEST_F(MhDatabin, RoundTripThroughTheFourSteps)
{
    dir.Write("DATA.BIN", MakeMhDatabin(fixture::SampleMhData()));
    // Each size is the distance to the next start: the entry grows by whole sectors.
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.BIN", "", fixture::MhListedData(fixture::SampleMhData())},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder, 2048); });
    EXPECT_EQ(problem, "");
}
