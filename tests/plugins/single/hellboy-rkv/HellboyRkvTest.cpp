#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RkvFixture.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixture::MakeRkv;

const std::string kPackagedList = "00000400|00000010|00000050|0first.dat\r\n"
                                  "00000800|00000300|00000064|pack\\a.BPK\r\n"
                                  "00001000|00000008|0000008C|pack\\b.pkg\r\n"
                                  "00001800|00000020|00000028|z.dat\r\n";

class HellboyRkv : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("hellboy-rkv")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(HellboyRkv, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Hellboy Science Of Evil *.RKV",
                                .open1 = "data_PP File(*.RKV)|*.RKV|All files (*.*)|*.*|",
                                .padding = 32,
                                .openCheck = 1,
                                .trailer = {"", "", "", "RKV2 Header", "", "", ""}});
}

TEST_F(HellboyRkv, ListsInDataOrderWithListNames)
{
    dir.Write("DATA.RKV", MakeRkv({{"sub/a b.dat", 0x800, 4}, {"second.bin", 0x400, 4}, {"same.bin", 0x800, 4}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.RKV").failed);
    EXPECT_EQ(dir.Read("DATA.RKV-LBA.TXT"), "00000400|00000004|0000003C|second.bin\r\n"
                                            "00000800|00000004|00000028|sub\\a_b.dat\r\n"
                                            "00000800|00000004|00000050|same.bin\r\n");
    EXPECT_EQ(dir.Read("DATA.RKV.tqx"),
              std::string("\x00\x04\x00\x00TarqTarq\x00\x08\x00\x00TarqTarq\x00\x08\x00\x00TarqTarq", 36));
}

// Entries packed in a .BPK up to the next .pkg are not listed; the letter
// case of the extensions counts; an entry outside the package's bytes is
// listed, since nothing else would carry its data over.
TEST_F(HellboyRkv, PackageFilter)
{
    dir.Write("GAME.RKV", MakeRkv(fixture::PackagedRkvEntries(), 0x1820));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.RKV").failed);
    EXPECT_EQ(dir.Read("GAME.RKV-LBA.TXT"), kPackagedList);

    dir.Write("CASE.RKV", MakeRkv({{"a.BPK", 0x800, 0x100},
                                   {"b.BPK", 0x900, 0x200},
                                   {"in.bpk", 0x980, 0x10},
                                   {"in.PKG", 0x990, 0x10},
                                   {"out.dat", 0x2000, 0x10},
                                   {"c.pkg", 0x2100, 0x10},
                                   {"after.dat", 0x2200, 0x10}},
                                  0x2210));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "CASE.RKV").failed);
    EXPECT_EQ(dir.Read("CASE.RKV-LBA.TXT"), "00000800|00000100|00000028|a.BPK\r\n"
                                            "00000900|00000200|0000003C|b.BPK\r\n"
                                            "00002000|00000010|00000078|out.dat\r\n"
                                            "00002100|00000010|0000008C|c.pkg\r\n"
                                            "00002200|00000010|000000A0|after.dat\r\n");
}

TEST_F(HellboyRkv, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.RKV", MakeRkv({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.RKV").failed);
    EXPECT_EQ(dir.Read("EMPTY.RKV-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.RKV.tqx"), "");
}

// Size then offset at +8; the packed entries move with their package.
TEST_F(HellboyRkv, RebuildPatchesListedRecordsAndRelinksPackedOnes)
{
    const std::string original = MakeRkv(fixture::PackagedRkvEntries(), 0x1820);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.RKV", original,
                                                  "00000400|00000015|00000050|0first.dat\r\n"
                                                  "00000820|00000300|00000064|pack\\a.BPK\r\n"
                                                  "00001020|00000008|0000008C|pack\\b.pkg\r\n"
                                                  "00001820|00000020|00000028|z.dat\r\n"
                                                  "00002000|00000020|00000028|beyond the index's count\r\n"}));
    std::string expected = original;
    expected[0x50] = 0x15;                                   // 0first.dat: size
    for (std::size_t at : {0x68, 0x90, 0x2C, 0x40, 0x7C})   // a.BPK, b.pkg, z.dat; packed x.dat, y.dat
        expected[at] = 0x20;
    EXPECT_TRUE(dir.Read("NEW-GAME.RKV") == expected);
}

TEST_F(HellboyRkv, Failures)
{
    const std::string valid = MakeRkv(fixture::PackagedRkvEntries(), 0x1820);
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.RKV", valid, {{"RKV1.RKV", "RKV1" + valid.substr(4)}}});
}

TEST_F(HellboyRkv, HostileArchivesEndInAnError)
{
    const std::string valid = MakeRkv(fixture::PackagedRkvEntries(), 0x1820);
    std::string hugeCount = valid;
    hugeCount[7] = '\x7f';
    std::string tableOutside = valid;
    tableOutside[23] = '\x40';
    std::string nameOutside = valid;
    nameOutside[fixture::RkvRecord(1) + 1] = '\x40';
    const std::string cases[] = {hugeCount, tableOutside, nameOutside, valid.substr(0, 10), valid.substr(0, 0x60),
                                 MakeRkv({{std::string(2020, 'n'), 0x900, 1}}, 0x901)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.RKV", cases);
}

// A package carries what is packed in it, so it keeps its length here.
bool NotAPackage(const LbaListEntry& entry)
{
    return !entry.fileName.ends_with(".BPK");
}

// The first entry grows, so the package moves; its packed entries must still
// point at their own bytes in the rebuilt archive. The header's T may also
// point behind the data: Rebuild File keeps only the head, so the rebuild
// carries the table and its names to the new end and moves T.
TEST_F(HellboyRkv, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::PackagedRkvEntries();
    const struct {
        const char* layout;
        std::uint32_t table;
        std::size_t minimumSize;
    } layouts[] = {{"table before the data", fixture::kRkvTable, 0x1820}, {"table behind the data", 0x1820, 0}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.layout);
        kit::ScratchFolder folder;
        folder.Write("GAME.RKV", MakeRkv(entries, layout.minimumSize, layout.table));
        const std::string problem = kit::CheckRoundTrip(
            {plugin.Path(), folder.Path(), "GAME.RKV", "",
             {entries[2].data, entries[3].data, entries[5].data, entries[0].data}, false, NotAPackage},
            [](const std::string& extracted) { kit::GrowFirstEntry(extracted); });
        ASSERT_EQ(problem, "");

        const std::string rebuilt = folder.Read("NEW-GAME.RKV");
        const std::uint32_t table = kit::LoadU32LE(rebuilt, 20);
        if (layout.table != fixture::kRkvTable) {
            EXPECT_GT(table, 0x1820u) << "the table moved to the new end";
        }
        for (std::size_t i : {1, 4}) {
            const std::uint32_t start = kit::LoadU32LE(rebuilt, fixture::RkvRecord(i, table) + 12);
            const std::uint32_t size = kit::LoadU32LE(rebuilt, fixture::RkvRecord(i, table) + 8);
            ASSERT_GT(start, 0x800u) << entries[i].name;
            EXPECT_TRUE(rebuilt.substr(start, size) == entries[i].data) << entries[i].name;
        }
    }
}

// Cut short, a package would drop the entries packed at its end (they were
// listed again on their own, over other bytes): the rebuild refuses.
TEST_F(HellboyRkv, APackageCutShortIsRefused)
{
    const auto entries = fixture::PackagedRkvEntries();
    dir.Write("GAME.RKV", MakeRkv(entries, 0x1820));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.RKV", "", {entries[2].data, entries[3].data, entries[5].data, entries[0].data}},
        [](const std::string& folder) { std::filesystem::resize_file(folder + "pack/a.BPK", 0x180); });
    EXPECT_NE(problem.find("first pass: Code 408 - Error!!! pack\\x.dat, packed in the package of line 2"),
              std::string::npos)
        << problem;
}
