/*
 * Checks a plugin that walks a tree of folder records, lists the files it reaches in the order of
 * their data, and writes new offsets and sizes back on rebuild. Archives come from
 * MakeBladeDancer, which takes the folder and file tables, so a test can describe a broken tree as
 * easily as a good one. Folder and file records are 12 bytes each, and the file table starts right
 * behind the folder table, so the expected record positions shift with the number of folders.
 */
#include "BladeDancerFixture.h"

#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::BdFile;
using fixture::BdFolder;
using fixture::MakeBladeDancer;

using kit::Le32;

class BladeDancerBin : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("bladedancer-bin")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(BladeDancerBin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Blade Dancer |*.bin",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(BladeDancerBin, WalksSubfoldersBeforeFilesAndListsInDataOrder)
{
    // File record k has its offset field at 0x38 + 12k, so the third column shows which record a
    // line came from: 0x5C is the last record, listed first because its data lies lowest.
    dir.Write("GAME.BIN", MakeBladeDancer(fixture::SampleBdFolders(), fixture::SampleBdFiles()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BIN").failed);
    // Records: folders at 0x10, files at 0x34; LbaPos is a file record + 4.
    EXPECT_EQ(dir.Read("GAME.BIN-LBA.TXT"), "00000800|00000064|0000005C|z\\lvl\\map\r\n"
                                            "00001000|00000BB8|00000044|z\\sndzv1\\a.vag\r\n"
                                            "00001C00|00000002|00000050|z\\sndzv1\\b.vag\r\n"
                                            "00002000|00001388|00000038|z\\root.bin\r\n");
}

TEST_F(BladeDancerBin, EqualOffsetsKeepWalkOrder)
{
    // Both files at one offset: the subfolder's file is met first.
    dir.Write("SAME.BIN", MakeBladeDancer({{"r", 1, 1, 0, 1}, {"sub", 0, 0, 1, 1}},
                                          {{"own.bin", 0, "x"}, {"inner.bin", 0, "x"}}));
    // With two folders the file table starts at 0x28, so own.bin is patched at 0x2C and inner.bin
    // at 0x38. The tie must not fall back to record order, which would put own.bin first.
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SAME.BIN").failed);
    EXPECT_EQ(dir.Read("SAME.BIN-LBA.TXT"), "00000800|00000001|00000038|r\\sub\\inner.bin\r\n"
                                            "00000800|00000001|0000002C|r\\own.bin\r\n");
}

TEST_F(BladeDancerBin, ArchiveWithoutFilesListsNothing)
{
    // Covers a table without a single folder, not even a root, and a root that holds nothing. Both
    // succeed with an empty list.
    for (const auto& folders : {std::vector<BdFolder>{}, std::vector<BdFolder>{{".", 0, 0, 0, 0}}}) {
        dir.Write("EMPTY.BIN", MakeBladeDancer(folders, {}));
        EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BIN").failed);
        EXPECT_EQ(dir.Read("EMPTY.BIN-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.BIN.tqx"), "");
    }
}

TEST_F(BladeDancerBin, TreesThatLoopOrRunOutOfTheirTablesAreRefused)
{
    const auto files = fixture::SampleBdFiles();
    // A folder's numbers are its first subfolder, subfolder count, first file and file count, so 1
    // and 5 give the range 1 to 6, end excluded. Loops are found by record position: folder 0 is
    // at 16, and with two folders file 0 is at 40. A file listed by two folders is therefore
    // refused like a folder that leads back to itself.
    const struct {
        std::vector<BdFolder> folders;
        const char* problem;
    } cases[] = {
        {{{".", 0, 1, 0, 0}}, "its folder tree loops: the record at 16 is reached a second time"},
        {{{".", 1, 1, 0, 0}, {"a", 0, 1, 0, 0}}, "its folder tree loops: the record at 16 is reached a second time"},
        {{{".", 0, 0, 0, 2}, {"a", 0, 0, 1, 1}, {"b", 1, 1, 0, 0}}, nullptr},
        {{{".", 1, 1, 0, 1}, {"a", 0, 0, 0, 1}}, "its folder tree loops: the record at 40 is reached a second time"},
        {{{".", 1, 5, 0, 0}, {"a", 0, 0, 0, 1}}, "a folder lists folders 1 to 6 of 2"},
        {{{".", 0, 0, 2, 3}}, "a folder lists files 2 to 5 of 4"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.BIN", MakeBladeDancer(c.folders, files));
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.BIN");
        // A null problem marks the one tree that must be accepted.
        if (!c.problem) {
            EXPECT_FALSE(result.failed) << result.message;  // folder b is never reached
            continue;
        }
        EXPECT_EQ(result.message, "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.BIN") + ": " + c.problem);
    }

    // A chain of 66 folders, each inside the one before: 65 below the root.
    std::vector<BdFolder> deep;
    // Folder k lists folder k + 1 as its only child, and the last one lists none.
    for (std::uint16_t k = 0; k < 66; ++k)
        deep.push_back({"d", static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 1 < 66 ? 1 : 0), 0, 0});
    dir.Write("DEEP.BIN", MakeBladeDancer(deep, {}));
    EXPECT_NE(plugin.ExtractLba(dir.Path(), "DEEP.BIN").message.find("its folder tree is deeper than 64 folders"),
              std::string::npos);
    // Dropping one folder leaves 64 below the root, exactly the limit. The new last folder must
    // lose its child count, or it would point past the table and fail for another reason.
    deep.pop_back();
    deep.back().subfolders = 0;
    dir.Write("DEEP.BIN", MakeBladeDancer(deep, {}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "DEEP.BIN").failed);
}

TEST_F(BladeDancerBin, RebuildStoresOffsetsFromTheRebuiltDataBase)
{
    const std::string original = MakeBladeDancer(fixture::SampleBdFolders(), fixture::SampleBdFiles());
    std::string rebuilt = original;
    rebuilt.replace(12, 4, Le32(0x400));  // the base is read from the file being patched
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.BIN", original,
                                                  "00000800|00000064|0000005C|z\\lvl\\map\r\n"
                                                  "00001000|00001234|00000044|z\\sndzv1\\a.vag\r\n",
                                                  rebuilt}));
    std::string expected = rebuilt;
    // Stored offsets are positions less the base: 0x800 - 0x400 is 0x400, and 0x1000 - 0x400 is
    // 0xC00. Had the base come from the original archive, 0x800, they would be 0 and 0x800.
    expected.replace(0x5C, 8, Le32(0x400) + Le32(0x64));
    expected.replace(0x44, 8, Le32(0xC00) + Le32(0x1234));
    EXPECT_TRUE(dir.Read("NEW-GAME.BIN") == expected) << "only offsets and sizes change";
}

TEST_F(BladeDancerBin, Failures)
{
    const std::string valid = MakeBladeDancer(fixture::SampleBdFolders(), fixture::SampleBdFiles());
    const std::string d = dir.Path();
    dir.Write("GAME.BIN", valid);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.BIN").message, "Code 101 - Error Opening " + dir.File("MISSING.BIN"));
    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.BIN").message, "Code 402 - Error Opening " + dir.File("GAME.BIN-relink-LBA.TXT"));
    // Each file added from here on lets the rebuild get one step further, which pins the order in
    // which it opens them: relink list, .tqx, then the NEW- archive. Empty files are enough to
    // reach the next error.
    dir.Write("GAME.BIN-relink-LBA.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.BIN").message, "Code 404- Error Opening " + dir.File("GAME.BIN.tqx"));
    dir.Write("GAME.BIN.tqx", "");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.BIN").message, "Code 406- Error Opening " + dir.File("NEW-GAME.BIN"));
}

TEST_F(BladeDancerBin, HostileArchivesEndInAnError)
{
    const std::string valid = MakeBladeDancer(fixture::SampleBdFolders(), fixture::SampleBdFiles());
    std::string hugeCount = valid;
    hugeCount[7] = '\x7f';
    std::string nameOutside = valid;
    // The first word of file record 0 says where its name is; this value points far outside the
    // archive.
    nameOutside.replace(0x34, 4, Le32(0x7FFFFFFF));
    std::string past4GiB = valid;
    // The first file in data order still fits below 4 GiB, but the next one, at offset 0x800,
    // lands at 0x100000700.
    past4GiB.replace(12, 4, Le32(0xFFFFFF00));
    // The cuts fall inside the header, right behind the first of four file records, and 4 bytes
    // behind the file table.
    const std::string cases[] = {hugeCount, nameOutside, past4GiB, valid.substr(0, 6), valid.substr(0, 0x40),
                                 valid.substr(0, 0x68)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BIN", cases);
}

TEST_F(BladeDancerBin, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::SampleBdFiles();
    dir.Write("GAME.BIN", MakeBladeDancer(fixture::SampleBdFolders(), files));
    // The expected contents follow the listing, which is sorted by data position, and not the
    // order of the file table.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.BIN", "", {files[3].data, files[1].data, files[2].data, files[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
