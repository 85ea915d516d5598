#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "PursuitPakFixture.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakePak;
using fixture::PakEntry;

const std::vector<PakEntry> kEntries = {
    {0x800, 0x10, 0xAAAA, "data\\first file.bin"},
    {0x1000, 0x20, 0xBBBB, "second%s.txt"},
};

class PursuitPak : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("pursuit-pak")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(PursuitPak, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Pursuit Force 4 *.PAK",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(PursuitPak, ListsTheTableInOrder)
{
    dir.Write("GAME.PAK", MakePak(kEntries));
    for (int call = 0; call < 2; ++call) {
        const auto result = plugin.ExtractLba(dir.Path(), "GAME.PAK");
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read("GAME.PAK-LBA.TXT"), "00000800|00000010|0000008C|data\\first_file.bin\r\n"
                                               "00001000|00000020|0000009C|second%s.txt\r\n");
        EXPECT_EQ(dir.Read("GAME.PAK.tqx"),
                  std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq", 24));
    }
}

TEST_F(PursuitPak, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.PAK", MakePak({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PAK").failed);
    EXPECT_EQ(dir.Read("EMPTY.PAK-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.PAK.tqx"), "");
}

TEST_F(PursuitPak, RebuildPatchesOnlyStartAndSize)
{
    const std::string original = MakePak(kEntries);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.PAK", original,
                                                  "00000800|00000014|0000008C|data\\first_file.bin\r\n"
                                                  "00001000|00000020|0000009C|second%s.txt\r\n"}));
    std::string expected = original;
    expected[140 + 4] = 0x14;
    EXPECT_TRUE(dir.Read("NEW-GAME.PAK") == expected) << "only the size of the first record changes";
}

TEST_F(PursuitPak, Failures)
{
    dir.Write("GAME.PAK", MakePak(kEntries));
    const struct {
        bool extract;
        std::string bigName, expected;
    } cases[] = {
        {true, "", "Code 100a - Error No BigFile Selected "},
        {true, "MISSING.PAK", "Code 101 - Error Opening " + dir.File("MISSING.PAK")},
        {false, "", "Code 400a - Error No BigFile Selected "},
        {false, "GAME.PAK", "Code 401 - Error Opening " + dir.File("NEW-GAME.PAK")},
    };
    for (const auto& c : cases) {
        const auto result = c.extract ? plugin.ExtractLba(dir.Path(), c.bigName) : plugin.RebuildLba(dir.Path(), c.bigName);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
    }
    dir.Write("NEW-GAME.PAK", MakePak(kEntries));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.PAK").message,
              "Code 402 - Error Opening " + dir.File("GAME.PAK-relink-LBA.TXT"));
    dir.Write("GAME.PAK-relink-LBA.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.PAK").message,
              "Code 404- Error Opening " + dir.File("GAME.PAK.tqx"));
}

TEST_F(PursuitPak, HostileArchivesEndInAnError)
{
    const std::string valid = MakePak(kEntries);
    std::string hugeCount = valid;
    hugeCount[7] = '\x7f';
    std::string nameOutside = valid;
    nameOutside[140 + 12 + 3] = '\x40';
    std::string noNul = valid.substr(0, 140 + 32 + 5);
    const std::string cases[] = {hugeCount, nameOutside, noNul, valid.substr(0, 6), valid.substr(0, 150)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PAK", cases);
}

TEST_F(PursuitPak, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SamplePakEntries();
    dir.Write("GAME.PAK", MakePak(entries, 0x2001));
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.PAK", "", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
