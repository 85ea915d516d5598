#include "DfiIdxFixture.h"
#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::DfiFile;
using fixture::DfiFolder;

class MgsgnIdxImg : public kit::PairedPluginTest {
protected:
    MgsgnIdxImg() : PairedPluginTest("mgsgn-idximg", "DATA.IMG", "DATA.IDX") {}

    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::ReadList(dir.File("DATA.IDX-LBA.TXT"), 3))
            names.push_back(entry.fileName);
        return names;
    }

    std::string Damage(const std::string& table)
    {
        dir.Write("DATA.IDX", table);
        const std::string message = Extract().message;
        const std::string head = "Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.IDX") + ": ";
        return message.rfind(head, 0) == 0 ? message.substr(head.size()) : message;
    }
};

// Entry n of a table lies at 32 + 16 n.
constexpr std::size_t Entry(std::size_t n)
{
    return fixture::kDfiFirstEntry + 16 * n;
}

std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value)
{
    return bytes.replace(at, 4, kit::FixtureBytes().U32LE(value).Bytes());
}

} // namespace

TEST_F(MgsgnIdxImg, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp MGS Digital Graphic Novel *.idx|*.img",
                                .open1 = "IMG File(*.IMG)|*.IMG|All files (*.*)|*.*|",
                                .open2 = "IDX File(*.IDX)|*.IDX|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "DFI Header", "", ".img", ".idx"}});
}

TEST_F(MgsgnIdxImg, ListsFilesWithSectorsAsBytesAndLbaPosOnTheSector)
{
    dir.Write("DATA.IDX", fixture::DfiIdx({DfiFolder("A", 3), DfiFile("f1", 2, 0x10), DfiFile("f2", 1, 0x20)}));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA.IDX-LBA.TXT"), "00001000|00000010|00000038|A\\f1\r\n"
                                            "00000800|00000020|00000048|A\\f2\r\n");
}

TEST_F(MgsgnIdxImg, FolderNamesFollowThePassesAndTheMark)
{
    const struct {
        std::vector<fixture::DfiEntry> entries;
        std::vector<std::string> names;
    } cases[] = {
        {{DfiFolder("A", 3), DfiFolder("B", 2), DfiFile("f1"), DfiFile("f2")}, {"A\\B\\f1", "A\\f2"}},
        {{DfiFolder("A", 4), DfiFolder("B", 2), DfiFile("f1"), DfiFile("f2"), DfiFile("f3")},
         {"A\\B\\f1", "A\\B\\f2", "A\\f3"}},
        // A new first-level folder does not inherit the last one's second level.
        {{DfiFolder("A", 9), DfiFolder("B", 2), DfiFile("f1"), DfiFolder("C", 3), DfiFile("g1"), DfiFile("g2")},
         {"A\\B\\f1", "C\\g1", "C\\g2"}},
        {{DfiFolder("my dir", 2), DfiFile("my file/x")}, {"my_dir\\my_file\\x"}},
        // Files before any folder have no folder in their name.
        {{DfiFile("top"), DfiFolder("A", 2), DfiFile("f")}, {"top", "A\\f"}},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.IDX", fixture::DfiIdx(c.entries));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(ListedNames(), c.names);
    }
}

TEST_F(MgsgnIdxImg, AnEntryAreaTooShortToCountListsNothing)
{
    const std::string table = fixture::DfiIdx({DfiFolder("A", 2), DfiFile("f")});
    for (std::uint32_t length : {0u, 15u, 16u, 31u}) {
        dir.Write("DATA.IDX", WithWord(table, 20, length));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read("DATA.IDX-LBA.TXT"), "") << length;
    }
}

TEST_F(MgsgnIdxImg, RebuildWritesSectorsSizesAndTheHeaderWords)
{
    const std::string table = fixture::DfiIdx({DfiFolder("A", 3), DfiFile("f1", 2, 0x10), DfiFile("f2", 1, 0x20)});
    dir.Write("NEW-DATA.IMG", "rebuilt");
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00001234|00000038|A\\f1\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-DATA.IDX");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 4), 256u);
    EXPECT_EQ(kit::LoadU32LE(patched, 8), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, Entry(1) + 8), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, Entry(1) + 12), 0x1234u);
    std::string masked = patched;
    for (std::size_t at : {std::size_t{4}, std::size_t{8}, Entry(1) + 8, Entry(1) + 12})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table) << "only the header words and the relinked entry change";

    dir.Write("DATA.IDX-relink-LBA.TXT", "00000801|00000010|00000038|A\\f1\r\n");
    EXPECT_EQ(Rebuild().message.rfind("Code 408s - Error!!! the start 00000801 of line 1", 0), 0u)
        << "a start off a sector has no sector number";
}

TEST_F(MgsgnIdxImg, RebuildBeforeTheImageIsRebuiltLeavesNoCopy)
{
    dir.Write("DATA.IDX", fixture::DfiIdx({DfiFolder("A", 2), DfiFile("f")}));
    EXPECT_EQ(Rebuild().message, "Code 400c - Error Opening " + dir.File("NEW-DATA.IMG"))
        << "checked before the relink list";
    ASSERT_FALSE(Extract().failed);
    dir.Write("DATA.IDX-relink-LBA.TXT", dir.Read("DATA.IDX-LBA.TXT"));
    EXPECT_EQ(Rebuild().message, "Code 400c - Error Opening " + dir.File("NEW-DATA.IMG"));
    EXPECT_FALSE(dir.Exists("NEW-DATA.IDX"));
}

TEST_F(MgsgnIdxImg, Failures)
{
    const std::string table = fixture::DfiIdx({DfiFolder("A", 2), DfiFile("f")});
    dir.Write("DATA.IDX", table);
    dir.Write("NEW-DATA.IMG", "rebuilt");
    kit::ExpectPairedStepFailures(plugin, dir, {"DATA.IMG", "DATA.IDX", "NONE.IDX", "GONE.IDX"});

    dir.Write("BAD.IDX", "DFX" + table.substr(3));
    EXPECT_EQ(Extract("BAD.IDX").message, "Code 101a - invalid file header " + dir.File("BAD.IDX"));
    EXPECT_FALSE(dir.Exists("BAD.IDX-LBA.TXT"));
}

TEST_F(MgsgnIdxImg, HostileTablesEndInAnError)
{
    const std::string valid = fixture::DfiIdx({DfiFolder("A", 2), DfiFile("f")});
    const std::string deep = fixture::DfiIdx({DfiFolder("A", 9), DfiFolder("B", 2), DfiFolder("C", 2), DfiFile("f")});
    std::string typeFive = valid;
    typeFive[Entry(1)] = 5;
    const struct {
        std::string table, what;
    } cases[] = {
        {typeFive, "the entry at 48 has type 5, neither a file (0) nor a folder (1)"},
        {deep, "its folder tree is deeper than 2 folders at the folder record at 64"},
        {WithWord(valid, 20, 0xFFFFFFF0), "the entry area of 268435454 records at 32"},
        {WithWord(valid, Entry(1) + 4, 0x7FFFFFFF), "a name at 2147483695 (1 bytes) lies past the end"},
        {valid.substr(0, valid.size() - 1), "a name runs to the end of the file without its terminating NUL"},
    };
    for (const auto& c : cases) {
        const std::string message = Damage(c.table);
        EXPECT_EQ(message.rfind(c.what, 0), 0u) << message;
    }
    EXPECT_EQ(Damage(WithWord(valid, Entry(1) + 8, 0x200000)).rfind("Code 101o", 0), 0u)
        << "a sector whose start lies beyond 4 GiB";
}

TEST_F(MgsgnIdxImg, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> data = {std::string(3000, 'a'), "bb", std::string(5000, 'c'), "dddd"};
    const auto files = fixture::DfiPair({DfiFolder("movie", 5), DfiFolder("op", 3), DfiFile("one.pmf"),
                                         DfiFile("two.pmf"), DfiFile("three.at3"), DfiFolder("snd", 2),
                                         DfiFile("four.at3")},
                                        data);
    dir.Write("DATA.IDX", files.idx);
    dir.Write("DATA.IMG", files.img);
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.IMG", "DATA.IDX", files.listed},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
