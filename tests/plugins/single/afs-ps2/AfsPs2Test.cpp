#include "AfsPs2Fixture.h"

#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using afsfixture::AfsEntry;
using afsfixture::LayOutAfsEntries;
using afsfixture::MakeAfs;

// The name table is carried as it is; the kit resizes only entries.
bool NotTheNameTable(const LbaListEntry& entry)
{
    return !entry.fileName.ends_with(".names");
}

const std::string kAdx = std::string("\x80\x00\x00\x24", 4) + std::string(60, 'a');
const std::string kNestedAfs = std::string("AFS\0", 4) + std::string(60, 'n');

std::vector<AfsEntry> EightEntries(const std::string& seventh)
{
    auto entries = LayOutAfsEntries({kNestedAfs, kAdx, "AFX-like", std::string("\x80\x01", 2) + "xyz", "",
                                     std::string("\x80", 1), "plain data", seventh});
    entries[4] = {0, 0, ""};   // empty: the "AF" at offset 0 is the archive's own
    return entries;
}

class AfsPs2 : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("afs-ps2")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(AfsPs2, ExportValues)
{
    EXPECT_EQ(plugin.FileId(), "PS2 Generic Detect Ext*.AFS");
    EXPECT_EQ(kit::ReadableFilter(plugin.Open1()), "AFS File(*.AFS)|*.AFS|All files (*.*)|*.*|");
    EXPECT_EQ(plugin.Padding(), 2048);
    EXPECT_EQ(plugin.OpenCheck(), 1);
    EXPECT_FALSE(plugin.HasExport("OnOpen2"));
    EXPECT_EQ(plugin.TrailerFields(), (std::vector<std::string>{"", "", "", "AFS Header", "", "", ""}));
}

TEST_F(AfsPs2, ListsEveryPairNamedByTheEntrysFirstTwoBytes)
{
    dir.Write("SOUND.AFS", MakeAfs(EightEntries(kAdx)));
    const auto result = plugin.ExtractLba(dir.Path(), "SOUND.AFS");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("SOUND.AFS-LBA.TXT"), "00000800|00000040|00000008|FILE000000.afs\r\n"
                                             "00001000|00000040|00000010|FILE000001.adx\r\n"
                                             "00001800|00000008|00000018|FILE000002.afs\r\n"
                                             "00002000|00000005|00000020|FILE000003.bin\r\n"
                                             "00000000|00000000|00000028|FILE000004.bin\r\n"
                                             "00003000|00000001|00000030|FILE000005.bin\r\n"
                                             "00003800|0000000A|00000038|FILE000006.bin\r\n"
                                             "00004000|00000040|00000040|FILE000007.adx\r\n"
                                             // The name table behind the last entry, carried as an entry.
                                             "00004800|00000180|00000048|FILE000008.names\r\n");
    const std::string index = dir.Read("SOUND.AFS.tqx");
    ASSERT_EQ(index.size(), 9u * 12);
    EXPECT_EQ(index.substr(0, 24), std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq", 24));
    EXPECT_EQ(kit::LoadU32LE(index, 4 * 12), 0x800u)
        << "the empty entry at 0 keeps the table in the head, which ends on the archive's alignment";
}

TEST_F(AfsPs2, SeventhEntryExtensionByItsMagic)
{
    const struct {
        std::string firstBytes, name;
    } cases[] = {
        {std::string("\x80\x00", 2), "FILE000007.adx"},
        {std::string("AFS\0", 4), "FILE000007.afs"},
        {std::string("\x80\x01", 2), "FILE000007.bin"},
    };
    for (const auto& c : cases) {
        dir.Write("SOUND.AFS", MakeAfs(EightEntries(c.firstBytes + "tail")));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SOUND.AFS").failed);
        EXPECT_NE(dir.Read("SOUND.AFS-LBA.TXT").find("|00000040|" + c.name + "\r\n"), std::string::npos) << c.name;
    }
}

TEST_F(AfsPs2, MagicIsThreeBytes)
{
    const auto entries = LayOutAfsEntries({kAdx});
    dir.Write("ANY.AFS", MakeAfs(entries, "AFS?"));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "ANY.AFS").failed);
    for (const std::string& bad : {MakeAfs(entries, std::string("ASF\0", 4)), std::string("AF")}) {
        dir.Write("BAD.AFS", bad);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "BAD.AFS").message, "Code 101a - invalid file header " + dir.File("BAD.AFS"));
        EXPECT_FALSE(dir.Exists("BAD.AFS-LBA.TXT"));
        EXPECT_FALSE(dir.Exists("BAD.AFS.tqx"));
    }
}

TEST_F(AfsPs2, CountZeroListsNothing)
{
    const std::string empty = MakeAfs({});
    ASSERT_NE(kit::LoadU32LE(empty, 8), 0u) << "the name-table pair is not an entry";
    dir.Write("EMPTY.AFS", empty);
    const auto result = plugin.ExtractLba(dir.Path(), "EMPTY.AFS");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("EMPTY.AFS-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.AFS.tqx"), "");
}

TEST_F(AfsPs2, RebuildPatchesThePairsOnly)
{
    const std::string original = MakeAfs(LayOutAfsEntries({kAdx, "plain data"}));
    dir.Write("SOUND.AFS", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SOUND.AFS").failed);
    dir.Write("NEW-SOUND.AFS", original);
    dir.Write("SOUND.AFS-relink-LBA.TXT", "00000800|00000040|00000008|FILE000000.adx\r\n"
                                          "00001000|00000A01|00000010|FILE000001.bin\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "SOUND.AFS");
    ASSERT_FALSE(result.failed) << result.message;
    const std::string expected = kit::FixtureBytes().Raw(original).At(0x14).U32LE(0xA01).Bytes();
    EXPECT_TRUE(dir.Read("NEW-SOUND.AFS") == expected) << "count, name-table pair and data keep their bytes";
}

TEST_F(AfsPs2, Failures)
{
    dir.Write("SOUND.AFS", MakeAfs(LayOutAfsEntries({kAdx})));
    // A name the folder takes, but not with the list's suffix and temporary ending.
    const std::string longName(245, 'A');
    dir.Write(longName, MakeAfs(LayOutAfsEntries({kAdx})));
    const struct {
        bool extract;
        std::string bigName, expected;
    } cases[] = {
        {true, "", "Code 100a - Error No BigFile Selected "},
        {true, "MISSING.AFS", "Code 101 - Error Opening " + dir.File("MISSING.AFS")},
        {true, longName, "Code 102 - Error Opening " + dir.File(longName + "-LBA.TXT")},
        {false, "", "Code 400a - Error No BigFile Selected "},
        {false, "SOUND.AFS", "Code 401 - Error Opening " + dir.File("NEW-SOUND.AFS")},
    };
    for (const auto& c : cases) {
        const auto result =
            c.extract ? plugin.ExtractLba(dir.Path(), c.bigName) : plugin.RebuildLba(dir.Path(), c.bigName);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
    }
    dir.Write("NEW-SOUND.AFS", MakeAfs(LayOutAfsEntries({kAdx})));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SOUND.AFS").message,
              "Code 402 - Error Opening " + dir.File("SOUND.AFS-relink-LBA.TXT"));
    dir.Write("SOUND.AFS-relink-LBA.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "SOUND.AFS").message,
              "Code 404- Error Opening " + dir.File("SOUND.AFS.tqx"));
}

TEST_F(AfsPs2, HostileArchivesEndInAnError)
{
    const std::string valid = MakeAfs(LayOutAfsEntries({kAdx, "plain data"}));
    const struct {
        std::string bytes, detail;
    } cases[] = {
        {kit::FixtureBytes().Raw(valid).At(4).U32LE(0x7FFFFFFF).Bytes(), "the entry table of 2147483647 records"},
        {valid.substr(0, 6), "a read at 4"},
        {valid.substr(0, 20), "the entry table of 2 records"},
        {kit::FixtureBytes().Raw(valid).At(8).U32LE(0x10000000).Bytes(), "the first bytes of entry 0 at 268435456"},
        {kit::FixtureBytes().Raw(valid).At(16).U32LE(static_cast<std::uint32_t>(valid.size()) - 1).Bytes(),
         "the first bytes of entry 1"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.AFS", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.AFS");
        const std::string prefix = "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.AFS") + ": ";
        EXPECT_EQ(result.message.substr(0, prefix.size()), prefix);
        EXPECT_NE(result.message.find(c.detail), std::string::npos) << result.message;
        EXPECT_FALSE(dir.Exists("BAD.AFS-LBA.TXT"));
    }
}

// The first entry grows across sectors, so the later ones move. The
// name-table pair behind the last entry keeps the original's values, as
// designed: the round trip compares the listed entries only.
TEST_F(AfsPs2, RoundTripThroughTheFourSteps)
{
    const struct {
        const char* what;
        std::vector<AfsEntry> entries;
    } cases[] = {
        {"entries on sectors", LayOutAfsEntries({kNestedAfs, kAdx, "plain data", std::string(3000, 'p')})},
        // Its index word must not make the head Rebuild File keeps empty.
        {"an empty entry at offset 0", EightEntries(kAdx)},
    };
    for (const auto& c : cases) {
        for (const bool grow : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (grow ? ", first entry grown" : ", unchanged"));
            kit::ScratchFolder folder;
            const std::string original = MakeAfs(c.entries);
            folder.Write("SOUND.AFS", original);
            const std::size_t namePair = 8 + 8 * c.entries.size();
            const std::string nameTable =
                original.substr(kit::LoadU32LE(original, namePair), kit::LoadU32LE(original, namePair + 4));
            std::vector<std::string> data;
            for (const AfsEntry& entry : c.entries)
                data.push_back(entry.data);
            data.push_back(nameTable);
            const std::string problem = kit::CheckRoundTrip(
                {plugin.Path(), folder.Path(), "SOUND.AFS", "", data, false, NotTheNameTable},
                [grow](const std::string& extracted) {
                    if (grow)
                        kit::GrowFirstEntry(extracted);
                });
            EXPECT_EQ(problem, "");
            const std::string rebuilt = folder.Read("NEW-SOUND.AFS");
            const auto listed = kit::ReadList(folder.File("SOUND.AFS-LBA.TXT"), 3);
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
                // As edited: the kit grows one entry and shrinks another.
                const std::string entryData = folder.Read("@SOUND.AFS/" + listed[i].fileName);
                const std::uint32_t start = kit::LoadU32LE(rebuilt, 8 + 8 * i);
                EXPECT_TRUE(rebuilt.substr(start, entryData.size()) == entryData) << "entry " << i;
                EXPECT_EQ(start % 2048, 0u) << "entry " << i << " stays on the archive's alignment";
            }
            // The name table comes along, and its pair points at it.
            const std::uint32_t tableStart = kit::LoadU32LE(rebuilt, namePair);
            ASSERT_LE(std::size_t{tableStart} + nameTable.size(), rebuilt.size());
            EXPECT_EQ(kit::LoadU32LE(rebuilt, namePair + 4), nameTable.size());
            EXPECT_TRUE(rebuilt.substr(tableStart, nameTable.size()) == nameTable);
        }
    }
}

// Entry 0's data begins right behind the name-table pair's offset word, so
// its size word is entry data: the table is carried with its fixed size of
// one record per entry, and the rebuilt pair, now in the head, names it whole.
TEST_F(AfsPs2, NameTableWhoseSizeWordIsEntryDataIsCarried)
{
    const std::vector<AfsEntry> entries = {{8 + 8 * 2 + 4, 0x100, std::string(0x100, 'Q')},
                                           {2048, 0x300, std::string(0x300, 'R')}};
    const std::string original = MakeAfs(entries);
    dir.Write("SOUND.AFS", original);
    const std::uint32_t tableStart = kit::LoadU32LE(original, 8 + 8 * 2);
    const std::string nameTable = original.substr(tableStart, 2 * 48);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "SOUND.AFS", "", {entries[0].data, entries[1].data, nameTable}, false,
         NotTheNameTable},
        nullptr);
    ASSERT_EQ(problem, "");
    const std::string rebuilt = dir.Read("NEW-SOUND.AFS");
    EXPECT_TRUE(rebuilt.substr(kit::LoadU32LE(rebuilt, 24), kit::LoadU32LE(rebuilt, 28)) == nameTable);
}
