/*
 * Checks the zoe-dat plug-in, whose listing step also gathers the scattered folder tables into one
 * compacted directory, saved as the -fat side file. List positions refer to that copy, not to the
 * archive. RebuildLba patches the copy from the relink list and writes it over the head of the
 * NEW- file, so a listing has to come before each rebuild, and no entry may start inside the room
 * the directory takes. The fixture's ZoeCompacted gives the expected copy.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "ZoeDatFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeZoe;
using fixture::ZoeFolder;

class ZoeDat : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("zoe-dat")};
    kit::ScratchFolder dir;
};

using kit::Le32;

// Lines are sorted by start, so c at sector 3 comes before a_b at sector 4, and blanks in names
// become underscores. The third column is the sector field in the compacted copy: the first table
// lies at 0x800, its second 32-byte record at 0x820, and the field 16 bytes into that, at 0x830.
const char* const kSampleList = "00001800|00000005|00000830|x_y\\c\r\n"
                                "00002000|00000900|00000810|x_y\\a_b\r\n"
                                "00003000|00000020|00001010|snd\\d.vag\r\n";

} // namespace

TEST_F(ZoeDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Zone OF The Enders *.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(ZoeDat, ListsFromTheCompactedDirectory)
{
    const auto folders = fixture::SampleZoeFolders();
    dir.Write("GAME.DAT", MakeZoe(folders));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    EXPECT_EQ(dir.Read("GAME.DAT-LBA.TXT"), kSampleList);
    EXPECT_EQ(dir.Read("GAME.DAT-fat"), fixture::ZoeCompacted(folders));
    // Index word 0 is the directory's length: the head Rebuild File keeps.
    EXPECT_EQ(dir.Read("GAME.DAT.tqx").substr(0, 4), Le32(0x1800));
}

TEST_F(ZoeDat, ATableOfSeventyRecordsTakesTwoSectors)
{
    // 70 records of 32 bytes make 2240 bytes, just over one sector. The archive holds the second
    // folder's table before the first's, but the copy follows folder order: header in sector 0,
    // big in sectors 1 and 2, next in sector 3.
    ZoeFolder big{"big", 2, {}};
    for (std::uint32_t j = 0; j < 70; ++j)
        big.files.push_back({"f" + std::to_string(j), 10 + j, 1});
    const std::vector<ZoeFolder> folders = {big, {"next", 1, {{"n", 80, 1}}}};
    // Padding to 0x28800, which is 81 sectors, brings the last entry's sector 80 inside the file;
    // the fixture writes no data for these entries.
    dir.Write("BIG.DAT", MakeZoe(folders) + std::string(0x28800 - MakeZoe(folders).size(), '\0'));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BIG.DAT").failed);
    const std::string copy = dir.Read("BIG.DAT-fat");
    EXPECT_EQ(copy, fixture::ZoeCompacted(folders));
    EXPECT_EQ(copy.size(), 4u * 2048);
    EXPECT_EQ(copy.substr(52, 4), Le32(1));
    EXPECT_EQ(copy.substr(52 + 32, 4), Le32(3));
}

TEST_F(ZoeDat, AnArchiveWithoutTablesGivesAnEmptyListAndNoIndexWord)
{
    // A folder counts as having no table when its sector is 0 or when its file count is 0, even if
    // it names a sector. The copy is then the 1024-byte header padded to one sector.
    for (const auto& folders : {std::vector<ZoeFolder>{}, std::vector<ZoeFolder>{{"a", 0, {}}, {"b", 3, {}, 0}}}) {
        dir.Write("EMPTY.DAT", MakeZoe(folders));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.DAT").failed);
        EXPECT_EQ(dir.Read("EMPTY.DAT-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.DAT.tqx"), "");
        EXPECT_EQ(dir.Read("EMPTY.DAT-fat").size(), 2048u);
    }
}

TEST_F(ZoeDat, RefusesWhatItCannotRebuild)
{
    // The compacted directory (3 sectors) would overwrite the entry at sector 2.
    auto interleaved = fixture::SampleZoeFolders();
    // Sector 2 starts at 0x1000, below the directory's end at 0x1800.
    interleaved[0].files[1].sector = 2;
    dir.Write("MIXED.DAT", MakeZoe(interleaved));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "MIXED.DAT").message.rfind("Code 101h - Error!!! ", 0), 0u);

    // Folder 32 would lie beyond the header the copy carries.
    std::string many = MakeZoe(fixture::SampleZoeFolders());
    // Folder records start at byte 32 and take 32 bytes each, so the 1024-byte header has room for
    // 31.
    many.replace(12, 4, Le32(32));
    dir.Write("MANY.DAT", many);
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "MANY.DAT").message.rfind("Code 101t - Error!!! ", 0), 0u);
}

TEST_F(ZoeDat, RebuildWritesThePatchedDirectoryOverTheHead)
{
    const auto folders = fixture::SampleZoeFolders();
    const std::string dat = MakeZoe(folders);
    dir.Write("GAME.DAT", dat);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    // The old head is 0x1800 bytes, as long as the compacted directory. The 'e' bytes after it
    // show whether the rebuild writes past that length.
    const std::string rebuilt = dat.substr(0, 0x1800) + std::string(0x2000, 'e');
    dir.Write("NEW-GAME.DAT", rebuilt);
    dir.Write("GAME.DAT-relink-LBA.TXT", "00001800|00000005|00000830|x_y\\c\r\n"
                                         "00002000|00000905|00000810|x_y\\a_b\r\n"
                                         "00002800|00000020|00001010|snd\\d.vag\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.DAT");
    ASSERT_FALSE(result.failed) << result.message;

    // The relink list changes two fields: the size of a_b becomes 0x905, and d.vag at 0x2800 gets
    // sector 5.
    auto patched = folders;
    patched[0].files[0].size = 0x905;
    patched[2].files[0].sector = 5;
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == fixture::ZoeCompacted(patched) + std::string(0x2000, 'e'));
    // A finished rebuild removes the side file, so the archive is listed again before the next
    // one.
    EXPECT_FALSE(dir.Exists("GAME.DAT-fat"));

    // An entry inside the directory's room is refused before NEW- changes.
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.DAT").failed);
    dir.Write("NEW-GAME.DAT", rebuilt);
    dir.Write("GAME.DAT-relink-LBA.TXT", "00001000|00000005|00000830|x_y\\c\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.DAT").message.rfind("Code 408z - Error!!! ", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == rebuilt);
}

TEST_F(ZoeDat, Failures)
{
    // Each step supplies the file the previous message asked for, which fixes the order of the
    // checks: the NEW- archive, the relink list, the side file, then the index. Supplying them in
    // another order would give other codes.
    const std::string d = dir.Path();
    const std::string dat = MakeZoe(fixture::SampleZoeFolders());
    dir.Write("GAME.DAT", dat);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.DAT").message, "Code 101 - Error Opening " + dir.File("MISSING.DAT"));

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 401 - Error Opening " + dir.File("NEW-GAME.DAT"));
    dir.Write("NEW-GAME.DAT", dat);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message,
              "Code 402 - Error Opening " + dir.File("GAME.DAT-relink-LBA.TXT"));
    dir.Write("GAME.DAT-relink-LBA.TXT", kSampleList);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 403 - Error Opening " + dir.File("GAME.DAT-fat"));
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.DAT").failed);
    std::remove(dir.File("GAME.DAT.tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 404- Error Opening " + dir.File("GAME.DAT.tqx"));
    // None of the failed rebuilds may have touched the NEW- file.
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == dat);
}

TEST_F(ZoeDat, HostileArchivesEndInAnError)
{
    const std::string valid = MakeZoe(fixture::SampleZoeFolders());
    std::string hugeCount = valid;
    hugeCount.replace(48, 4, Le32(0x0FFFFFFF));
    std::string tableOutside = valid;
    tableOutside.replace(52, 4, Le32(0x00FFFFFF));
    // The cases are a header shorter than 1024 bytes, a file count whose table would need nearly 8
    // GiB, a table sector far past the end, and a cut 40 bytes into the first folder's table,
    // inside its second record.
    const std::string cases[] = {valid.substr(0, 1000), hugeCount, tableOutside, valid.substr(0, 9 * 2048 + 40)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.DAT", cases);
}

TEST_F(ZoeDat, RoundTripThroughTheFourSteps)
{
    const auto folders = fixture::SampleZoeFolders();
    dir.Write("GAME.DAT", MakeZoe(folders));
    // The data follows the list, sorted by start, so the first folder's second file comes first.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.DAT", "",
         {folders[0].files[1].data, folders[0].files[0].data, folders[2].files[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
