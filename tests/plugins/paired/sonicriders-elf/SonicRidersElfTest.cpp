/*
 * Checks the plug-in that finds the entries of a Sonic Riders DAT file in a table inside the game
 * executable, then writes new sectors and sizes into a copy of it. The executable's name picks the
 * build and the DAT name picks the table, so the tests pair many names with executables made by
 * fixture::SonicExe. Lists, index and NEW- copy are all named after the executable, so the DAT
 * files of one build share them. An extraction must come first, then a relink list for each DAT
 * file in turn, with the patches collecting in the one copy.
 */
#include "SharedTableRoundTrip.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "SonicRidersFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixture::Hex8;
using fixture::kSonicOtherTables;
using fixture::kSonicUsTables;

constexpr char kUsExe[] = "SLUS_213.31";
constexpr char kOtherExe[] = "SLES_529.50";

class SonicRidersElf : public kit::PairedPluginTest {
protected:
    // This pair is what Extract() and Rebuild() use when called without arguments; other pairs go
    // through ExtractPair and RebuildPair.
    SonicRidersElf() : PairedPluginTest("sonicriders-elf", "SND.DAT", kUsExe) {}

    kit::StepResult ExtractPair(const std::string& dat, const std::string& exe)
    {
        return plugin.ExtractLba(dir.Path(), dat, dir.Path(), exe);
    }
    kit::StepResult RebuildPair(const std::string& dat, const std::string& exe)
    {
        return plugin.RebuildLba(dir.Path(), dat, dir.Path(), exe);
    }
};

// Every US table's first record names the table.
std::string AllUsTables()
{
    // The US tables do not overlap, so one executable can hold them together. Each gets one real
    // record at sector 3 with size 0x40, and the fixture fills the rest with "pad/empty" at sector
    // 0.
    std::vector<fixture::SonicTableRecords> tables;
    for (const auto& table : kSonicUsTables)
        tables.push_back({table, {{std::string("of ") + table.dataFile, 3, 0x40}}});
    return fixture::SonicExe(tables);
}

} // namespace

TEST_F(SonicRidersElf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Sonic Riders SLUS_213.31 *.ELF | *.DAT",
                                .open1 = "DAT(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .open2 = "ELF File(*3.*)|*3.*|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "ELF Header", "", "", ""}});
}

TEST_F(SonicRidersElf, TheUsBuildPicksItsTableByTheWholeDataFileName)
{
    dir.Write(kUsExe, AllUsTables());
    for (const auto& table : kSonicUsTables) {
        dir.Write(table.dataFile, "data");
        const auto result = ExtractPair(table.dataFile, kUsExe);
        ASSERT_FALSE(result.failed) << table.dataFile << ": " << result.message;
        // The list is named after the executable, so each pass replaces the one before and must be
        // read at once.
        const auto entries = kit::ReadList(dir.File(std::string(kUsExe) + "-LBA.TXT"), 3);
        // Empty records are listed too, so the count is that of the whole table. Stopping here on
        // a short list keeps the indexing below in range.
        ASSERT_EQ(entries.size(), table.count) << table.dataFile;
        // The name comes from the executable with its space turned into an underscore. It stays
        // first although it starts at 6144 and the padding at 0, so the list follows the table and
        // is not sorted by start.
        EXPECT_EQ(entries[0].fileName, std::string("of_") + table.dataFile + table.suffix) << "SND.DAT adds none";
        EXPECT_EQ(entries[0].startLba, 3u * 2048);
        EXPECT_EQ(entries[0].fileSize, 0x40u);
        // The name address and the unread word take the first 8 bytes of the 16-byte record.
        EXPECT_EQ(entries[0].lbaPos, table.offset + 8) << "LbaPos is the start word";
        EXPECT_EQ(entries[1].fileName, std::string("pad\\empty") + table.suffix);
    }
}

TEST_F(SonicRidersElf, TheOtherBuildPicksItsTableByTheSixthCharacter)
{
    for (const auto& table : kSonicOtherTables) {
        // The executable is made anew for each table because these tables overlap: MOVIE0 runs
        // from 3519136 to 3529088, across the starts of the other two.
        dir.Write(kOtherExe, fixture::SonicExe({{table, {{"clip/a b", 2, 9}}}}));
        dir.Write(table.dataFile, "data");
        const auto result = ExtractPair(table.dataFile, kOtherExe);
        ASSERT_FALSE(result.failed) << table.dataFile << ": " << result.message;
        const auto entries = kit::ReadList(dir.File(std::string(kOtherExe) + "-LBA.TXT"), 3);
        ASSERT_EQ(entries.size(), table.count) << table.dataFile;
        // With the suffix DAT the entry is listed as clip\a_bDAT.
        EXPECT_EQ(entries[0].fileName, std::string("clip\\a_b") + table.suffix) << "the suffix has no dot";
        EXPECT_EQ(entries[0].lbaPos, table.offset + 8);
    }
}

// Names are compared in any case: the file system keeps the disc's case or not.
TEST_F(SonicRidersElf, NamesThatPickNoTableAreRefused)
{
    // Each executable name gets the same valid content, and the DAT files below exist too, so a
    // refusal can come only from the names. Where the file system ignores case, slus_213.31 and
    // SLUS_213.31 are one file, which the equal content makes harmless.
    dir.Write(kUsExe, AllUsTables());
    dir.Write("SLUS_213.31.ELF", AllUsTables());
    dir.Write("slus_213.31", AllUsTables());
    dir.Write("SLUS_213.3", AllUsTables());
    dir.Write("SLPS_213.31", AllUsTables());
    for (const char* dat : {"snd.dat", "SND.DAT", "SND.DATX", "MOVIE9.DAT", "SND"})
        dir.Write(dat, "data");
    const struct {
        const char *dat, *exe, *message;  // message empty: listed
    } cases[] = {
        {"snd.dat", "slus_213.31", ""},
        {"SND.DAT", "SLUS_213.31.ELF", ""},
        {"SND.DATX", kUsExe, "Code 9991 - Invaild DAT File SND.DATX"},
        {"SND", kUsExe, "Code 9991 - Invaild DAT File SND"},
        {"MOVIE9.DAT", kUsExe, "Code 9991 - Invaild DAT File MOVIE9.DAT"},
        {"SND.DAT", "SLUS_213.3", "Code 999 - Invaild ELF File SLUS_213.3"},
        {"SND.DAT", "SLPS_213.31", "Code 999 - Invaild ELF File SLPS_213.31"},
    };
    for (const auto& c : cases) {
        // A copy left by an earlier case would make a refused one look listed: where case is
        // ignored, NEW-slus_213.31 from the first case is also NEW-SLUS_213.31. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(dir.File(std::string("NEW-") + c.exe));
        const auto result = ExtractPair(c.dat, c.exe);
        EXPECT_EQ(result.message, c.message) << c.dat << " with " << c.exe;
        EXPECT_EQ(dir.Exists(std::string("NEW-") + c.exe), *c.message == '\0') << "the copy only after a listing";
    }
    dir.Write(kOtherExe, fixture::SonicExe({{kSonicOtherTables[0], {}}}));
    // The sixth character is 3, and this build has tables only for 0, 1 and 2.
    dir.Write("MOVIE3.DAT", "data");
    EXPECT_EQ(ExtractPair("MOVIE3.DAT", kOtherExe).message, "Code 9991 - Invaild DAT File MOVIE3.DAT");
}

TEST_F(SonicRidersElf, BadExecutablesEndInAnError)
{
    const std::string valid = fixture::SonicExe({{kSonicUsTables[3], {{"a", 1, 1}, {"b", 1, 1}}}});
    const std::size_t second = fixture::SonicRecordOffset(kSonicUsTables[3], 1);
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File(kUsExe) + ": ";
    std::string notElf = valid;
    notElf[0] = 0;
    std::string lowName = valid;
    // The bytes are 0x000FFF7F in little-endian order, one below the name base 0xFFF80, so
    // subtracting the base would go below zero. The length is given because the literal ends in a
    // zero byte that would otherwise be lost, shifting the rest of the file.
    lowName.replace(second, 4, "\x7F\xFF\x0F\x00", 4);
    const struct {
        std::string exe, message;
    } cases[] = {
        {notElf, "Code 101a - invalid file header " + dir.File(kUsExe)},
        {lowName, "Code 101n - Error!!! the name of entry 1 lies at 000FFF7F, below the base 000FFF80 of " +
                      dir.File(kUsExe) + "; the executable is damaged or not the build this plug-in reads"},
        {valid.substr(0, second + 8),
         damaged + "the entry table of 138 records at 3509712 does not fit in the file (3509736 bytes)"},
    };
    dir.Write("SND.DAT", "data");
    for (const auto& c : cases) {
        dir.Write(kUsExe, c.exe);
        EXPECT_EQ(Extract().message, c.message);
        EXPECT_FALSE(dir.Exists(std::string(kUsExe) + "-LBA.TXT"));
        EXPECT_FALSE(dir.Exists(std::string("NEW-") + kUsExe));
    }
}

TEST_F(SonicRidersElf, Failures)
{
    const std::string& d = dir.Path();
    dir.Write(kUsExe, AllUsTables());
    EXPECT_EQ(plugin.ExtractLba(d, "", d, kUsExe).message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "SND.DAT", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "SND.DAT", d, "SLUS_213.31X").message,
              "Code 101 - Error Opening " + dir.File("SLUS_213.31X"));
    // The executable is valid and only SND.DAT is absent, so this error comes after the executable
    // has been opened.
    EXPECT_EQ(Extract().message, "Code 104 - Error Opening " + dir.File("SND.DAT"));
    EXPECT_FALSE(dir.Exists(std::string("NEW-") + kUsExe));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, kUsExe).message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "SND.DAT", d, "").message, "Code 400b - Error No TableFile Selected ");
    EXPECT_EQ(Rebuild().message, "Code 401 - Error Opening " + dir.File("NEW-SLUS_213.31"));
    dir.Write("NEW-SLUS_213.31", "");
    EXPECT_EQ(Rebuild().message, "Code 402 - Error Opening " + dir.File("SLUS_213.31-relink-LBA.TXT"));
    // 00358DD8 is 3509720, the start word of the first SND.DAT record: 3509712 + 8.
    dir.Write("SLUS_213.31-relink-LBA.TXT", "00000000|00000004|00358DD8|a\r\n");
    EXPECT_EQ(Rebuild().message, "Code 404- Error Opening " + dir.File("SLUS_213.31.tqx"));
    // Since the list and index are named after the executable as well, a new executable name needs
    // all three files before the absent executable itself is reported.
    dir.Write("NEW-SLUS_213.39", "");
    dir.Write("SLUS_213.39-relink-LBA.TXT", "");
    dir.Write("SLUS_213.39.tqx", "");
    EXPECT_EQ(RebuildPair("SND.DAT", "SLUS_213.39").message, "Code 405- Error Opening " + dir.File("SLUS_213.39"));
    EXPECT_EQ(dir.Read("NEW-SLUS_213.31"), "") << "no failed rebuild touched the copy";
}

TEST_F(SonicRidersElf, RebuildsOfTwoDatFilesCollectInOneCopyOfTheExecutable)
{
    const std::string exe = AllUsTables();
    dir.Write(kUsExe, exe);
    dir.Write("SND.DAT", "data");
    dir.Write("TAG.DAT", "data");
    ASSERT_FALSE(ExtractPair("SND.DAT", kUsExe).failed);
    ASSERT_EQ(dir.Read("NEW-SLUS_213.31"), "") << "the listing leaves an empty copy for the rebuilds";

    const std::size_t snd = fixture::SonicRecordOffset(kSonicUsTables[3], 0) + 8;
    // This is record 1, one of the padding records, so the second rebuild patches an entry that
    // was empty before.
    const std::size_t tag = fixture::SonicRecordOffset(kSonicUsTables[8], 1) + 8;
    // This replaces the index of the extraction and serves both rebuilds, while the relink list is
    // written again for each DAT file.
    dir.Write("SLUS_213.31.tqx", std::string(12, '\0'));
    // The list holds byte offsets and the table holds sectors: 0x1000 / 2048 gives 2, and the size
    // 0x1388 is 5000 bytes. In the second list 0x2800 gives sector 5.
    dir.Write("SLUS_213.31-relink-LBA.TXT", "00001000|00001388|" + Hex8(snd) + "|of_SND.DAT\r\n");
    auto result = RebuildPair("SND.DAT", kUsExe);
    ASSERT_FALSE(result.failed) << result.message;
    dir.Write("SLUS_213.31-relink-LBA.TXT", "00002800|00000007|" + Hex8(tag) + "|pad\\empty.DAT\r\n");
    result = RebuildPair("TAG.DAT", kUsExe);
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-SLUS_213.31");
    ASSERT_EQ(patched.size(), exe.size());
    // These two values come from the first rebuild, so finding them here shows that the second one
    // kept the filled copy.
    EXPECT_EQ(kit::LoadU32LE(patched, snd), 2u);
    EXPECT_EQ(kit::LoadU32LE(patched, snd + 4), 5000u);
    EXPECT_EQ(kit::LoadU32LE(patched, tag), 5u);
    EXPECT_EQ(kit::LoadU32LE(patched, tag + 4), 7u);
    std::string masked = patched;
    // Eight bytes from the start word cover sector and size, leaving the name address and the
    // unread word in the comparison.
    masked.replace(snd, 8, exe, snd, 8);
    masked.replace(tag, 8, exe, tag, 8);
    EXPECT_TRUE(masked == exe) << "name addresses, the unread words and every other byte stay";
    EXPECT_TRUE(dir.Read(kUsExe) == exe) << "the executable itself is never changed";
}

TEST_F(SonicRidersElf, RoundTripThroughTheFourSteps)
{
    // The table has 36 records, so the 33 after these payloads are empty ones placed at the end of
    // the data. MakeSonicPair extends entryData to 36 with empty strings to match.
    const auto pair = fixture::MakeSonicPair(
        kSonicUsTables[0], {{"snd/a b", std::string(3000, 'a')}, {"b", "bb"}, {"lvl/c", std::string(5000, 'c')}});
    dir.Write(kUsExe, pair.exe);
    dir.Write("MFONT.DAT", pair.data);
    // The helper must be told that the lists follow the table file's name, because here it is the
    // executable and not the DAT file that names them.
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "MFONT.DAT", kUsExe, pair.entryData, 3,
                                             kit::ListsNamedAfter::TableFile),
              "");
}
