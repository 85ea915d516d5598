#include "SideTableStepFailures.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "Quake2PakFixture.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeQuakePak;

class Quake2Pak : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("quake2-pak")};
    kit::ScratchFolder dir;
};

std::vector<std::string> DataOf(const std::vector<fixture::QuakeEntry>& entries)
{
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    return data;
}

} // namespace

TEST_F(Quake2Pak, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Quake 2 Pak0 *.PAK",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 1,
                                .trailer = {"", "", "", "PACK Header", "", "", ""}});
}

TEST_F(Quake2Pak, ListsTheDirectoryCopyWithPositionsInsideIt)
{
    // A partial record behind the last whole one is not listed but travels along.
    const std::string pak = MakeQuakePak(fixture::SampleQuakeEntries(), "partial");
    dir.Write("PAK0.PAK", pak);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "PAK0.PAK").failed);
    EXPECT_EQ(dir.Read("PAK0.PAK-LBA.TXT"), "0000000C|0000012C|00000038|pics\\colormap_pal.pcx\r\n"
                                            "00000138|00001388|00000078|maps\\base1.bsp\r\n"
                                            "000014C0|00000001|000000B8|sound\\x.wav\r\n");
    const std::uint32_t directory = kit::LoadU32LE(pak, 4);
    EXPECT_TRUE(dir.Read("PAK0.PAK-fat") == pak.substr(directory)) << "the side table is the directory, byte for byte";
}

TEST_F(Quake2Pak, NameThatFillsItsFieldEndsThere)
{
    dir.Write("LONG.PAK", MakeQuakePak({{std::string(56, 'n'), "x"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "LONG.PAK").failed);
    EXPECT_EQ(dir.Read("LONG.PAK-LBA.TXT"), "0000000C|00000001|00000038|" + std::string(56, 'n') + "\r\n");
}

TEST_F(Quake2Pak, EmptyDirectoryListsNothing)
{
    dir.Write("EMPTY.PAK", MakeQuakePak({}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PAK").failed);
    EXPECT_EQ(dir.Read("EMPTY.PAK-LBA.TXT"), "");
}

TEST_F(Quake2Pak, RebuildAppendsThePatchedDirectoryAndPointsAtIt)
{
    const std::string pak = MakeQuakePak(fixture::SampleQuakeEntries(), "partial");
    const std::uint32_t directory = kit::LoadU32LE(pak, 4);
    dir.Write("PAK0.PAK", pak);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "PAK0.PAK").failed);
    const std::string head = pak.substr(0, 0x1000);  // stands in for what Rebuild File wrote
    dir.Write("NEW-PAK0.PAK", head);
    dir.Write("PAK0.PAK-relink-LBA.TXT", "00000100|00000200|00000038|pics\\colormap_pal.pcx\r\n"
                                         "00000300|00000400|00000078|maps\\base1.bsp\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "PAK0.PAK");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expectedHead = head;
    kit::FixtureBytes locator;
    locator.U32LE(0x1000);
    expectedHead.replace(4, 4, locator.Bytes());
    std::string expectedDirectory = pak.substr(directory);
    kit::FixtureBytes patched;
    patched.U32LE(0x100).U32LE(0x200);
    expectedDirectory.replace(56, 8, patched.Bytes());
    kit::FixtureBytes second;
    second.U32LE(0x300).U32LE(0x400);
    expectedDirectory.replace(64 + 56, 8, second.Bytes());
    EXPECT_TRUE(dir.Read("NEW-PAK0.PAK") == expectedHead + expectedDirectory)
        << "only the header's position and the relinked records' offsets and sizes change";
    EXPECT_FALSE(dir.Exists("PAK0.PAK-fat"));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "PAK0.PAK").message,
              "Code 403 - Error Opening " + dir.File("PAK0.PAK-fat"));
}

TEST_F(Quake2Pak, Failures)
{
    kit::ExpectSideTableStepFailures(
        plugin, dir, {"PAK0.PAK", MakeQuakePak(fixture::SampleQuakeEntries()), "-fat", {{"WAD.PAK", "PACX" + std::string(20, '\0')}}});
}

TEST_F(Quake2Pak, HostileArchivesEndInAnError)
{
    const std::string valid = MakeQuakePak(fixture::SampleQuakeEntries());
    std::string hugeLength = valid;
    hugeLength[11] = '\x7f';
    std::string pastEnd = valid;
    pastEnd[7] = '\x10';
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PAK", {hugeLength, pastEnd, valid.substr(0, 6), valid.substr(0, valid.size() - 1)});
}

TEST_F(Quake2Pak, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleQuakeEntries();
    dir.Write("PAK0.PAK", MakeQuakePak(entries, "partial"));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "PAK0.PAK", "", DataOf(entries)},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}

TEST_F(Quake2Pak, AnEmptyNameIsListedByItsNumberAndRoundTrips)
{
    auto entries = fixture::SampleQuakeEntries();
    entries[1].name.clear();
    dir.Write("PAK0.PAK", MakeQuakePak(entries));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "PAK0.PAK").failed);
    EXPECT_EQ(dir.Read("PAK0.PAK-LBA.TXT"), "0000000C|0000012C|00000038|pics\\colormap_pal.pcx\r\n"
                                            "00000138|00001388|00000078|file000001.dat\r\n"
                                            "000014C0|00000001|000000B8|sound\\x.wav\r\n");
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "PAK0.PAK", "", DataOf(entries)},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}

// The head the rebuild keeps runs to the first entry that holds data; an
// empty entry whose start word is 0 keeps that start and cuts nothing off.
TEST_F(Quake2Pak, EmptyEntryAtZeroKeepsTheHeader)
{
    auto entries = fixture::SampleQuakeEntries();
    entries.insert(entries.begin() + 1, {"empty.txt", ""});
    std::string pak = MakeQuakePak(entries);
    const std::uint32_t directory = kit::LoadU32LE(pak, 4);
    pak.replace(directory + 64 + 56, 4, std::string(4, '\0'));
    dir.Write("PAK0.PAK", pak);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "PAK0.PAK", "", DataOf(entries)}, nullptr), "");
    EXPECT_EQ(dir.Read("NEW-PAK0.PAK").substr(0, 4), "PACK");
}

TEST_F(Quake2Pak, EntryInsideTheHeaderIsRefusedWhenListed)
{
    std::string pak = MakeQuakePak(fixture::SampleQuakeEntries());
    const std::uint32_t directory = kit::LoadU32LE(pak, 4);
    pak.replace(directory + 56, 4, std::string("\x04\0\0\0", 4));
    dir.Write("PAK0.PAK", pak);
    const auto result = plugin.ExtractLba(dir.Path(), "PAK0.PAK");
    EXPECT_TRUE(result.failed);
    EXPECT_NE(result.message.find("Code 101h"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("pics\\colormap_pal.pcx starts at 00000004, inside the header"), std::string::npos)
        << result.message;
}
