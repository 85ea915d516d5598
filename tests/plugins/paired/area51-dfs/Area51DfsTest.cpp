#include "Area51DfsFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::DfsEntry;
using fixture::MakeDfs;

const std::vector<DfsEntry> kEntries = {
    {"LEVELS\\", "A: one", ".BIN", 0x0, 0x1234},
    {"SOUND\\", "music", ".VAG", 0x1800, 0x20},
};

class Area51Dfs : public kit::PairedPluginTest {
protected:
    Area51Dfs() : PairedPluginTest("area51-dfs", "A.000", "A.DFS") {}
};

} // namespace

TEST_F(Area51Dfs, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Area51 *.DFS | *.000",
                                .open1 = "000 File(*.000)|*.000|All files (*.*)|*.*|",
                                .open2 = "DFS File(*.DFS)|*.DFS|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "SFDX Header", "", ".000", ".dfs"}});
}

TEST_F(Area51Dfs, ListsNamedAfterTheTableWithPrefixAndColons)
{
    dir.Write("A.DFS", MakeDfs(kEntries));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("A.DFS-LBA.TXT"), "00000000|00001234|00000050|C$\\PS2\\LEVELS\\A$ one.BIN\r\n"
                                         "00001800|00000020|00000068|C$\\PS2\\SOUND\\music.VAG\r\n");
    EXPECT_EQ(dir.Read("A.DFS.tqx").size(), 24u);
    EXPECT_FALSE(dir.Exists("A.000-LBA.TXT"));
}

TEST_F(Area51Dfs, ShiftedFieldsVariant)
{
    dir.Write("A.DFS", MakeDfs(kEntries, 64, 62200));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("A.DFS-LBA.TXT"), "00000000|00001234|00000038|C$\\PS2\\LEVELS\\A$ one.BIN\r\n"
                                         "00001800|00000020|00000050|C$\\PS2\\SOUND\\music.VAG\r\n");
}

TEST_F(Area51Dfs, RebuildPatchesEightBytesPerLineOfAFreshCopy)
{
    const std::string table = MakeDfs(kEntries);
    dir.Write("A.000", "data");
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00001300|00000050|C$\\PS2\\LEVELS\\A$ one.BIN\r\n"
                                      "00001800|00000021|00000068|C$\\PS2\\SOUND\\music.VAG\r\n"));
    const std::string patched = dir.Read("NEW-A.DFS");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x54), 0x1300u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x6C), 0x21u);
    // Only the start and size fields of the two records may differ.
    std::string masked = patched;
    for (std::size_t field : {0x50, 0x68})
        masked.replace(field, 8, table, field, 8);
    EXPECT_TRUE(masked == table);
    EXPECT_EQ(dir.Read("A.DFS"), table) << "the table file itself is never changed";
}

TEST_F(Area51Dfs, Failures)
{
    dir.Write("A.DFS", MakeDfs(kEntries));
    dir.Write("B.DFS", "XFDS and then some bytes for a header that is not one");
    kit::ExpectPairedStepFailures(plugin, dir, {"A.000", "A.DFS", "C.DFS", "GONE.DFS"});
    EXPECT_EQ(Extract("B.DFS").message, "Code 101a - invalid file header " + dir.File("B.DFS"));
    EXPECT_FALSE(dir.Exists("B.DFS-LBA.TXT"));
    EXPECT_FALSE(dir.Exists("B.DFS.tqx"));
}

TEST_F(Area51Dfs, HostileTablesEndInAnError)
{
    const std::string valid = MakeDfs(kEntries);
    std::string hugeCount = valid, tableOutside = valid, nameOutside = valid, shiftedAtStart = MakeDfs(kEntries, 64, 62200);
    hugeCount[23] = '\x7f';
    tableOutside[39] = '\x10';
    nameOutside[64 + 3] = '\x7f';
    shiftedAtStart[36] = 4; // the first record's fields would lie before the file
    const std::string cases[] = {hugeCount, tableOutside, nameOutside, valid.substr(0, 30), valid.substr(0, valid.size() - 3),
                                 shiftedAtStart};
    for (const std::string& bytes : cases) {
        dir.Write("A.DFS", bytes);
        const auto result = Extract();
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101", 0), 0u) << result.message;
    }
}

TEST_F(Area51Dfs, RoundTripThroughTheFourSteps)
{
    const std::vector<DfsEntry> entries = {{"LEVELS\\", "one", ".BIN", 0x0, 0x1234}, {"SOUND\\", "music", ".VAG", 0x1800, 0x20}};
    dir.Write("A.DFS", MakeDfs(entries));
    std::string data(0x1820, 'x');
    data.replace(0x1800, 0x20, std::string(0x20, 'm'));
    dir.Write("A.000", data);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "A.000", "A.DFS", {std::string(0x1234, 'x'), std::string(0x20, 'm')}},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// An empty entry at 0 does not cut the data file's head short: the rebuilt
// data file keeps every byte before the first entry with data.
TEST_F(Area51Dfs, EmptyEntryAtZeroKeepsTheDataFilesHead)
{
    const std::vector<DfsEntry> entries = {{"LEVELS\\", "empty", ".BIN", 0x0, 0}, {"SOUND\\", "music", ".VAG", 0x800, 0x20}};
    dir.Write("A.DFS", MakeDfs(entries));
    const std::string head(0x800, 'h');
    dir.Write("A.000", head + std::string(0x20, 'm'));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "A.000", "A.DFS", {"", std::string(0x20, 'm')}}, nullptr),
              "");
    EXPECT_TRUE(dir.Read("NEW-A.000").substr(0, 0x800) == head);
}
