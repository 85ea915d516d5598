#include "FixtureBytes.h"
#include "KnightRiderIdxFixture.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::IdxFile;
using fixture::IdxFolder;

class KnightRiderIdxImg : public kit::PairedPluginTest {
protected:
    KnightRiderIdxImg() : PairedPluginTest("knightrider-idximg", "DATA.IMG", "DATA.IDX") {}

    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::ReadList(dir.File("DATA.IDX-LBA.TXT"), 3))
            names.push_back(entry.fileName);
        return names;
    }
};

using kit::Hex8;

} // namespace

TEST_F(KnightRiderIdxImg, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Knight Rider 2 *.IDX|*.IMG",
                                .open1 = "IMG File(*.IMG)|*.IMG|All files (*.*)|*.*|",
                                .open2 = "IDX File(*.IDX)|*.IDX|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 2,
                                .trailer = {"", "", "", "Dav Header", "", ".img", ".idx"}});
}

TEST_F(KnightRiderIdxImg, ListsFilesByStartWithTheirFolderPathAndNumber)
{
    std::vector<std::size_t> tails;
    dir.Write("DATA.IDX", fixture::KnightRiderIdx({IdxFolder("A"), IdxFolder("B"), IdxFile("x", 0x300, 0x10),
                                                   IdxFile("y", 0x100, 0x20), IdxFolder("C"),
                                                   IdxFile("z", 0x200, 0x30)},
                                                  &tails));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA.IDX-LBA.TXT"), "00000100|00000020|" + Hex8(tails[1]) + "|A\\B\\000001-y\r\n"
                                            "00000200|00000030|" + Hex8(tails[2]) + "|A\\C\\000002-z\r\n"
                                            "00000300|00000010|" + Hex8(tails[0]) + "|A\\B\\000000-x\r\n");
}

TEST_F(KnightRiderIdxImg, FolderPathsFollowTheRecordStream)
{
    const struct {
        std::vector<fixture::IdxRecord> records;
        std::vector<std::string> names;
    } cases[] = {
        // The second of two inner folders takes the first as its outer folder.
        {{IdxFolder("A"), IdxFolder("B"), IdxFolder("C"), IdxFile("x", 0, 1)}, {"B\\C\\000000-x"}},
        // Files right after the top folder have no folder.
        {{IdxFolder("A"), IdxFile("x", 0, 1), IdxFolder("C"), IdxFile("y", 1, 1)}, {"000000-x", "A\\C\\000001-y"}},
        // A table without a top folder lists its first files without one.
        {{IdxFile("x", 0, 1), IdxFolder("D"), IdxFile("y", 1, 1)}, {"000000-x", "D\\000001-y"}},
        {{IdxFolder("top dir"), IdxFolder("sub/dir"), IdxFile("my file", 0, 1)}, {"top_dir\\sub\\dir\\000000-my_file"}},
        {{IdxFolder("A")}, {}},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.IDX", fixture::KnightRiderIdx(c.records));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(ListedNames(), c.names);
    }
}

TEST_F(KnightRiderIdxImg, RebuildWritesBothSizeWordsAndTheStart)
{
    std::vector<std::size_t> tails;
    const std::string table = fixture::KnightRiderIdx(
        {IdxFolder("A"), IdxFolder("B"), IdxFile("x", 0x10, 0x1), IdxFile("y", 0x0, 0x10)}, &tails);
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00000010|" + Hex8(tails[1]) + "|A\\B\\000001-y\r\n"
                                      "00000010|00001234|" + Hex8(tails[0]) + "|A\\B\\000000-x\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-DATA.IDX");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, tails[0]), 0x1234u);
    EXPECT_EQ(kit::LoadU32LE(patched, tails[0] + 4), 0x1234u);
    EXPECT_EQ(kit::LoadU32LE(patched, tails[0] + 12), 0x10u);
    std::string masked = patched;
    for (std::size_t at : {tails[0], tails[0] + 4, tails[0] + 12})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table) << "only the sizes and the start of the moved entry change";
}

TEST_F(KnightRiderIdxImg, Failures)
{
    dir.Write("DATA.IDX", fixture::KnightRiderIdx({IdxFolder("A"), IdxFile("x", 0, 1)}));
    kit::ExpectPairedStepFailures(plugin, dir, {"DATA.IMG", "DATA.IDX", "NONE.IDX", "GONE.IDX"});

    std::string noMagic = fixture::KnightRiderIdx({IdxFolder("A"), IdxFile("x", 0, 1)});
    noMagic[6] = 'x';
    dir.Write("BAD.IDX", noMagic);
    EXPECT_EQ(Extract("BAD.IDX").message, "Code 101a - invalid file header " + dir.File("BAD.IDX"));
    EXPECT_FALSE(dir.Exists("BAD.IDX-LBA.TXT"));
}

TEST_F(KnightRiderIdxImg, HostileRecordsEndInAnError)
{
    const std::string valid = fixture::KnightRiderIdx({IdxFolder("A"), IdxFile("x", 0, 1)});
    // Folder record at 52 (head 12, name field 4, tail 4); file record at 72, its tail at 88.
    auto with = [&](std::size_t at, std::string bytes) { return std::string(valid).replace(at, bytes.size(), bytes); };
    const struct {
        std::string table, what;
    } cases[] = {
        {with(72, std::string("\x07\x00", 2)), "the record at 72 has type 7, neither a folder (0) nor a file (1)"},
        {with(74, "\xFF\xFF"), "a file record at 72 (65563 bytes) lies past the end"},
        {with(54, "\xF0\x00"), "a folder record at 52 (256 bytes) lies past the end"},
        {valid.substr(0, valid.size() - 1), "a file record at 72 (32 bytes) lies past the end"},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.IDX", c.table);
        const std::string message = Extract().message;
        EXPECT_EQ(message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.IDX") + ": " + c.what, 0),
                  0u)
            << message;
    }
}

TEST_F(KnightRiderIdxImg, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> data = {std::string(3000, 'a'), "bb", std::string(5000, 'c'), "dddd"};
    const auto files = fixture::KnightRiderPair(
        {IdxFolder("root"), IdxFolder("maps"), IdxFile("one.bin", 0, 0), IdxFile("two.bin", 0, 0), IdxFolder("snd"),
         IdxFile("three.vag", 0, 0), IdxFile("four.vag", 0, 0)},
        data);
    dir.Write("DATA.IDX", files.idx);
    dir.Write("DATA.IMG", files.img);
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.IMG", "DATA.IDX", files.listed},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
