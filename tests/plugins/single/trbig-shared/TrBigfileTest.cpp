// What trbig-psp and trbig-ps2 share (the directory walk, the data order, the
// record patch, the failures) runs against both; the naming of each has tests
// of its own.
#include "FixtureBytes.h"
#include "TrBigfileFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::BigfileEntry;
using fixture::MakeBigfile;

using kit::Le32;

// One plugin to test: the name its path is built from and the file id it has to export. It is the
// test parameter, so a TEST_P body runs once per row of kVariants.
struct Variant {
    const char* deliverable;
    const char* fileId;
};

// GoogleTest finds this overload through the argument's namespace and prints the plugin name in
// its output instead of the raw bytes of two pointers.
void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.deliverable;
}

const Variant kVariants[] = {
    {"trbig-psp", "psp Tomb Raider Bigfile v1.00 *.DAT"},
    {"trbig-ps2", "PS2 Tomb Raider Bigfile *.DAT"},
};

class TrBigfile : public ::testing::TestWithParam<Variant> {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath(GetParam().deliverable)};
    kit::ScratchFolder dir;

    // The list's numeric columns, without the names each variant gives.
    std::string Columns(const std::string& list)
    {
        std::string columns;
        // 27 characters cover three columns of eight hex digits with a bar after each. The step
        // goes one past the newline, so every line, the last included, has to end with one.
        for (std::size_t at = 0; at < list.size(); at = list.find('\n', at) + 1)
            columns += list.substr(at, 27) + "\n";
        return columns;
    }
};

// Holds both plugins at once, because the same entries get different names from each and the
// expected names are written out per plugin.
class TrBigfileNames : public ::testing::Test {
protected:
    kit::PluginUnderTest psp{kit::PluginPath("trbig-psp")};
    kit::PluginUnderTest ps2{kit::PluginPath("trbig-ps2")};
    kit::ScratchFolder dir;

    // Lists a bigfile made from entries and returns the names in list order, which follows the
    // start sectors and not the directory. A failed listing is reported with EXPECT because ASSERT
    // needs a function that returns void.
    std::vector<std::string> Names(const kit::PluginUnderTest& plugin, const std::vector<BigfileEntry>& entries)
    {
        dir.Write("BIGFILE.DAT", MakeBigfile(entries));
        const auto result = plugin.ExtractLba(dir.Path(), "BIGFILE.DAT");
        EXPECT_FALSE(result.failed) << result.message;
        std::vector<std::string> names;
        const std::string list = dir.Read("BIGFILE.DAT-LBA.TXT");
        // The name runs from column 27 up to the carriage return.
        for (std::size_t at = 0; at < list.size(); at = list.find('\n', at) + 1)
            names.push_back(list.substr(at + 27, list.find('\r', at) - at - 27));
        return names;
    }
};

} // namespace

TEST_P(TrBigfile, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = GetParam().fileId,
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_P(TrBigfile, ListsInDataOrderAndEqualStartsKeepDirectoryOrder)
{
    // Records 0 and 2 share sector 3, so their directory order has to hold. Sector 0x1FFFFF is the
    // highest whose byte offset, 0xFFFFF800, fits in 32 bits; that entry lies far past the end of
    // the file but is empty, and is still listed.
    dir.Write("BIGFILE.DAT", MakeBigfile({{3, std::string(3000, 'S')}, {1, "ab"}, {3, ""}, {0x1FFFFF, ""}}, 0x2000));
    const auto result = plugin.ExtractLba(dir.Path(), "BIGFILE.DAT");
    ASSERT_FALSE(result.failed) << result.message;
    // The third column is the file offset of the record. The count and four hash words take 20
    // bytes, so record 0 is at 0x14 and record 1 at 0x24.
    EXPECT_EQ(Columns(dir.Read("BIGFILE.DAT-LBA.TXT")), "00000800|00000002|00000024|\n"
                                                        "00001800|00000BB8|00000014|\n"
                                                        "00001800|00000000|00000034|\n"
                                                        "FFFFF800|00000000|00000044|\n");
    // The length 12 is passed because the expected bytes contain NULs, and a string made from the
    // bare literal would stop at the first one.
    EXPECT_EQ(dir.Read("BIGFILE.DAT.tqx").substr(0, 12), std::string("\x00\x08\x00\x00TarqTarq", 12));
}

TEST_P(TrBigfile, EmptyDirectoryListsNothing)
{
    // A count of zero with only padding behind it is a valid archive and must not be taken for a
    // damaged one.
    dir.Write("EMPTY.DAT", MakeBigfile({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.DAT").failed);
    EXPECT_EQ(dir.Read("EMPTY.DAT-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.DAT.tqx"), "");
}

TEST_P(TrBigfile, RebuildPatchesOnlySizeAndStartSector)
{
    const std::string original = MakeBigfile(fixture::SampleBigfileEntries());
    dir.Write("BIGFILE.DAT", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BIGFILE.DAT").failed);
    std::string relink = dir.Read("BIGFILE.DAT-LBA.TXT");
    // The first 17 characters are the start and size columns with the bar between them.
    relink.replace(0, 17, "00000800|00001234");   // the first listed entry (record 1) grows
    relink.replace(relink.find('\n') + 1, 8, "00002000"); // the next (record 0) moves to sector 4
    dir.Write("NEW-BIGFILE.DAT", original);
    dir.Write("BIGFILE.DAT-relink-LBA.TXT", relink);
    // The second call patches a file that already holds the new values. It has to succeed too and
    // leave the same bytes.
    for (int call = 0; call < 2; ++call) {
        const auto result = plugin.RebuildLba(dir.Path(), "BIGFILE.DAT");
        ASSERT_FALSE(result.failed) << result.message;
    }
    std::string expected = original;
    // Three hash words put record 0 at 0x10 and record 1 at 0x20. A record begins with its size,
    // then its start sector, so 0x20 is the size of record 1 and 0x14 the sector of record 0:
    // 0x2000 / 2048 = 4.
    expected.replace(0x20, 4, Le32(0x1234));
    expected.replace(0x14, 4, Le32(4));
    EXPECT_TRUE(dir.Read("NEW-BIGFILE.DAT") == expected) << "only a size and a start sector change";

    // 0x801 is no multiple of 2048, so no sector number can express it.
    dir.Write("BIGFILE.DAT-relink-LBA.TXT", "00000801|00000004|00000020|x\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "BIGFILE.DAT").message.substr(0, 10), "Code 408s ");
}

TEST_P(TrBigfile, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"BIGFILE.DAT", MakeBigfile(fixture::SampleBigfileEntries())});
}

TEST_P(TrBigfile, HostileDirectoriesEndInAnError)
{
    const std::string valid = MakeBigfile(fixture::SampleBigfileEntries());
    std::string hugeCount = valid;
    // Byte 3 is the highest of the little-endian count, which goes from 3 to 0x7F000003.
    hugeCount[3] = '\x7f';
    std::string past4GiB = valid;
    // Record 0 now starts at 0x200000 * 2048 = 0x100000000, the first offset that no longer fits
    // in 32 bits.
    past4GiB.replace(0x14, 4, Le32(0x00200000));
    // The two cut files end inside the count and after the second of three records, which together
    // run from 0x10 to 0x40.
    const std::string cases[] = {hugeCount, past4GiB, valid.substr(0, 3), valid.substr(0, 0x30)};
    for (const std::string& bytes : cases) {
        dir.Write("BAD.DAT", bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.DAT");
        EXPECT_TRUE(result.failed);
        // rfind from position 0 can match only at the front, so this tests a prefix. The path is
        // then looked for anywhere in the message.
        EXPECT_EQ(result.message.rfind("Code 101", 0), 0u) << result.message;
        EXPECT_NE(result.message.find(dir.File("BAD.DAT")), std::string::npos) << result.message;
    }
}

TEST_P(TrBigfile, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleBigfileEntries();
    dir.Write("BIGFILE.DAT", MakeBigfile(entries));
    // The data is expected by start sector: sectors 1, 3 and 5 belong to entries 1, 0 and 2.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "BIGFILE.DAT", "", {entries[1].data, entries[0].data, entries[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// GoogleTest allows no hyphen in a parameter's name, so the plugin name can't be used as it is.
// Character 8 is its last: p in trbig-psp, 2 in trbig-ps2.
INSTANTIATE_TEST_SUITE_P(BothPlatforms, TrBigfile, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.deliverable[8] == 'p' ? "Psp" : "Ps2"); });

TEST_F(TrBigfileNames, Ps2NumbersSoundsByDirectoryIndex)
{
    // The list is in sector order but the numbers are directory indexes, so the entry at sector 1
    // comes first and is still number 1.
    EXPECT_EQ(Names(ps2, fixture::SampleBigfileEntries()),
              (std::vector<std::string>{"file000001.vag", "file000000.vag", "file000002.vag"}));
}

TEST_F(TrBigfileNames, PspFoldersComeFromLanguageThenDataMarker)
{
    const std::string plain(8, 'x');
    // Sectors rise with the index, so the list keeps this order. Entries 0 to 4 have a language
    // that selects a scene folder, with the hash as ten decimal digits. 0x03 and 0x12 select none,
    // so entries 5 and 6 are plain sounds and their hash is left out, as is the 33 of entry 9. In
    // entry 12 the RIFF marker wins over the language, yet the hash folder stays and the number is
    // 0. Entry 13 has two bytes at the end of the file, too few for a marker.
    const std::vector<BigfileEntry> entries = {
        {1, plain, 0xE1, 5},             {2, plain, 0x02, 0xFFFFFFFF}, {3, plain, 0x04, 12},
        {4, plain, 0x08, 0},             {5, plain, 0x10, 99},         {6, plain, 0x03, 7},
        {7, plain, 0x12, 7},             {8, "PSMF...."},              {9, "RIFF...."},
        {10, "Mus!....", 0, 33},         {11, "!WAR...."},             {12, "quor...."},
        {13, "RIFF....", 0xE1, 4242},    {14, "PS"},
    };
    EXPECT_EQ(Names(psp, entries), (std::vector<std::string>{
                                       "\\scene\\0000000005\\file000000_Eng.scn",
                                       "\\scene\\4294967295\\file000001_Fra.scn",
                                       "\\scene\\0000000012\\file000002_Ger.scn",
                                       "\\scene\\0000000000\\file000003_Ita.scn",
                                       "\\scene\\0000000099\\file000004_Spa.scn",
                                       "\\0\\0000000001\\file000005_sfx.vag",
                                       "\\0\\0000000001\\file000006_sfx.vag",
                                       "\\pmf\\0000000001\\file000007_pmf.pmf",
                                       "\\at3\\0000000001\\file000008_at3.at3",
                                       "\\mus\\0000000001\\file000009_mus.mus",
                                       "\\war\\0000000001\\file000010_war.war",
                                       "\\quorvik\\0000000001\\file000011_quo.quo",
                                       "\\at3\\0000004242\\file000000_at3.at3",
                                       "\\0\\0000000001\\file000013_sfx.vag",
                                   }));
}

TEST_F(TrBigfileNames, PspEntryAtTheVeryEndHasNoMarker)
{
    // The entry starts at 0x800 in a file of 0x802 bytes, so two bytes are left where a marker
    // takes four. The name has to fall back to sfx and the listing must not fail.
    dir.Write("END.DAT", MakeBigfile({{1, ""}}, 0x802));
    ASSERT_FALSE(psp.ExtractLba(dir.Path(), "END.DAT").failed);
    EXPECT_EQ(dir.Read("END.DAT-LBA.TXT"), "00000800|00000000|00000008|\\0\\0000000001\\file000000_sfx.vag\r\n");
}
