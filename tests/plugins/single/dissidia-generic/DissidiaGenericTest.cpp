/*
 * Runs the dissidia-generic plugin on its four container kinds: ARC, MPK, the "menu pak" and "mess
 * pak" packs, and SSCF banks. KindCases pairs a sample of each kind with its expected list and
 * contents, and both the listing test and the round trip loop over it. The other tests patch
 * single words in made archives to reach one check at a time. Rebuild tests list the archive
 * first, then write the NEW- file and the relink list themselves, and compare NEW- whole, so a
 * stray write shows up too.
 */
#include "DissidiaGenericFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::DissidiaEntry;

class DissidiaGeneric : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("dissidia-generic")};
    kit::ScratchFolder dir;
};

using kit::Le32;

// One sample archive with the list it must give. The data follows the list's order, which goes by
// offset and can differ from the order of the records.
struct KindCase {
    std::string name, bytes, list;
    std::vector<std::string> data;  // in list order
};

// The samples store their records out of offset order. The third column is where the record's
// start word lies: in the ARC, records begin at 20 and the start follows a 4-byte tag, giving 0x18
// and 0x28. ARC names end at a NUL and carry the record's index, so the second record stays 0001
// though it is listed first. In the bank the first record has its skip word set and is left out;
// the numbering counts kept records, so the record at 0x40 becomes file000000.
std::vector<KindCase> KindCases()
{
    return {
        {"DATA.Arc",
         fixture::MakeDissidiaArc({{0x100, 4, "xxxx", "abcd"}, {0x80, 2, "yy", std::string("ab\0d", 4)}}),
         "00000080|00000002|00000028|ab-0001.dat\r\n00000100|00000004|00000018|abcd-0000.dat\r\n",
         {"yy", "xxxx"}},
        {"x.mpk", fixture::MakeDissidiaMpk({{0x200, 3, "abc", "snd/a b.at3"}, {0x100, 1, "z", "z"}}),
         "00000100|00000001|00000024|z\r\n00000200|00000003|00000014|snd\\a_b.at3\r\n", {"z", "abc"}},
        {"MENU.BIN", fixture::MakeDissidiaPack("menu pak", {{0x40, 8, "menu...."}, {0x30, 2, "zz"}}),
         "00000030|00000002|00000018|file000001.dat\r\n00000040|00000008|00000010|file000000.menu.pak\r\n",
         {"zz", "menu...."}},
        {"b.scd", fixture::MakeDissidiaSscf({{0x200, 4, "", "", 1}, {0x100, 0x10, std::string(16, 'v')}, {0x80, 4, "vvvv"}}),
         "00000080|00000004|00000064|file000001.vag\r\n00000100|00000010|00000044|file000000.vag\r\n",
         {"vvvv", std::string(16, 'v')}},
    };
}

} // namespace

TEST_F(DissidiaGeneric, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Final Fantasy Dissidia Generic |*.arc|*.pak|*.mpk",
                                .open1 = "ARC|PAK|MPK File(*.ARC|PAK|MPK)|*.ARC;*.PAK;*.MPK;*BIN;*.SSCF;*.SCD|"
                                         "All files (*.*)|*.*|",
                                .padding = 16,
                                .openCheck = 1,
                                .trailer = {"", "", "", "apms Header", "", "", ""}});
}

TEST_F(DissidiaGeneric, ListsEachKindInOffsetOrder)
{
    // The names mix upper and lower case, as in "DATA.Arc", so the extension has to match whatever
    // its case.
    for (const KindCase& c : KindCases()) {
        dir.Write(c.name, c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        ASSERT_FALSE(result.failed) << c.name << ": " << result.message;
        EXPECT_EQ(dir.Read(c.name + "-LBA.TXT"), c.list) << c.name;
    }
    // Banks whose records are all skipped, and empty archives, list nothing.
    dir.Write("none.sscf", fixture::MakeDissidiaSscf({{0x100, 4, "", "", 1}}, 0x110));
    dir.Write("none.arc", fixture::MakeDissidiaArc({}));
    for (const char* name : {"none.sscf", "none.arc"}) {
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), name).failed) << name;
        EXPECT_EQ(dir.Read(std::string(name) + "-LBA.TXT"), "");
        EXPECT_EQ(dir.Read(std::string(name) + ".tqx"), "");
    }
}

TEST_F(DissidiaGeneric, HeaderTests)
{
    // The extension decides which magic is expected: a well-formed ARC named a.sscf fails the
    // bank's test. The fourth byte of the ARC magic counts as well.
    const struct {
        std::string name, bytes, expected;
    } cases[] = {
        {"a.arc", "ARC\x02" + std::string(40, '\0'), "Code 101a - invalid file header [arc] "},
        {"a.mpk", "MPK_" + std::string(40, '\0'), "Code 101b - invalid file header [mpk] "},
        {"a.pak", "mess_pak" + std::string(40, '\0'), "Code 101c - invalid file header [mess pak] or [menu pak] "},
        {"a.SCD", "SSCG" + std::string(40, '\0'), "Code 101c - invalid file header [sscf] "},
        {"a.sscf", fixture::MakeDissidiaArc({}), "Code 101c - invalid file header [sscf] "},
    };
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), c.name).message, c.expected + dir.File(c.name));
        EXPECT_FALSE(dir.Exists(c.name + "-LBA.TXT"));
    }
    // No layout is known for other extensions: nothing is listed from bytes never read.
    dir.Write("a.dat", fixture::MakeDissidiaArc({}));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "a.dat").message.rfind("Code 101e - Error!!! a.dat is none of", 0), 0u);
    EXPECT_FALSE(dir.Exists("a.dat-LBA.TXT"));
}

TEST_F(DissidiaGeneric, RefusesEntriesInsideItsRecordsOrNames)
{
    // Rebuild File keeps only what lies before the first entry.
    std::string namesBehind = fixture::MakeDissidiaMpk({{0x40, 4, "xxxx", "n"}});
    // Byte 16 is the first record's name offset. It now points at 0x44, behind the four bytes of
    // data at 0x40, so the names end after the first entry starts.
    namesBehind.replace(16, 4, Le32(0x44));
    namesBehind += std::string("late\0", 5);
    // Two ARC records end at 20 + 2 x 16 = 0x34, so an entry at 0x20 lies among them. Two bank
    // records reach from 0x20 to 0x60, so the entry at 0x40 does too.
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"a.mpk", namesBehind},
        {"a.arc", fixture::MakeDissidiaArc({{0x40, 4, "xxxx", "t"}, {0x20, 4, "", "u"}})},
        {"a.scd", fixture::MakeDissidiaSscf({{0x40, 4, "vvvv"}, {0, 0}})},
    };
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), c.name).message.rfind("Code 101h - Error!!! ", 0), 0u) << c.name;
    }
}

TEST_F(DissidiaGeneric, RebuildWritesRecordsPackFillAndBankLength)
{
    // A pack entry ending at 0x1234 gets 'w' up to 0x1240; one ending on a
    // boundary gets none.
    const std::string pack = fixture::MakeDissidiaPack("mess pak", {{0x20, 4, "abcd"}, {0x30, 2, "zz"}});
    dir.Write("MESS.PAK", pack);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "MESS.PAK").failed);
    // The file ends at 0x1240, exactly where the fill for the last entry ends. The dots make each
    // byte the rebuild changes visible.
    const std::string rebuilt = pack.substr(0, 0x20) + std::string(0x1240 - 0x20, '.');
    dir.Write("NEW-MESS.PAK", rebuilt);
    dir.Write("MESS.PAK-relink-LBA.TXT", "00000020|00000010|00000010|file000000.dat\r\n"
                                         "00001200|00000034|00000018|file000001.dat\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "MESS.PAK").failed);
    std::string expected = rebuilt;
    // Pack records are start and size pairs from byte 16 on, so both of them fit in these 16
    // bytes.
    expected.replace(16, 16, Le32(0x20) + Le32(0x10) + Le32(0x1200) + Le32(0x34));
    // The second entry ends at 0x1200 + 0x34 = 0x1234, which leaves 12 bytes to the boundary. The
    // first ends at 0x20 + 0x10 = 0x30 and is not filled.
    expected.replace(0x1234, 12, std::string(12, 'w'));
    EXPECT_TRUE(dir.Read("NEW-MESS.PAK") == expected);

    // A bank gets its new length at 8; an ARC keeps its bytes at 8.
    const std::string bank = fixture::MakeDissidiaSscf({{0x40, 4, "vvvv"}});
    dir.Write("B.SSCF", bank);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "B.SSCF").failed);
    dir.Write("NEW-B.SSCF", bank + std::string(0x20, 'n'));
    dir.Write("B.SSCF-relink-LBA.TXT", "00000040|00000024|00000024|file000000.vag\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "B.SSCF").failed);
    expected = bank + std::string(0x20, 'n');
    // The bank grew from 0x44 to 0x64 bytes, and the word at 8 has to say so. The entry's new
    // size, 0x24, reaches to that same end.
    expected.replace(8, 4, Le32(static_cast<std::uint32_t>(expected.size())));
    expected.replace(0x24, 8, Le32(0x40) + Le32(0x24));
    EXPECT_TRUE(dir.Read("NEW-B.SSCF") == expected);

    const std::string arc = fixture::MakeDissidiaArc({{0x40, 4, "xxxx", "tag1"}});
    dir.Write("A.ARC", arc);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "A.ARC").failed);
    dir.Write("NEW-A.ARC", arc + "more");
    dir.Write("A.ARC-relink-LBA.TXT", "00000040|00000008|00000018|tag1-0000.dat\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "A.ARC").failed);
    expected = arc + "more";
    // The record starts at 20, so its size word is at 0x1C. The start stays 0x40, and the header's
    // bytes from 8 on stay zero; a length written there, as for a bank, would fail the comparison.
    expected.replace(0x1C, 4, Le32(8));
    EXPECT_TRUE(dir.Read("NEW-A.ARC") == expected) << "only the size changes";
}

TEST_F(DissidiaGeneric, PackFillStaysInsideTheRebuiltFile)
{
    const std::string pack = fixture::MakeDissidiaPack("mess pak", {{0x20, 4, "abcd"}});
    dir.Write("MESS.PAK", pack);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "MESS.PAK").failed);
    // The entry and the file both end at 0x26, while the fill would run to 0x30. The rebuild must
    // refuse this and leave NEW- as it was, not make it longer.
    const std::string rebuilt = pack.substr(0, 0x20) + "abcdef";
    dir.Write("NEW-MESS.PAK", rebuilt);
    dir.Write("MESS.PAK-relink-LBA.TXT", "00000020|00000006|00000010|file000000.dat\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "MESS.PAK").message.rfind("Code 402p - ", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-MESS.PAK") == rebuilt);
}

TEST_F(DissidiaGeneric, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {.big = "DATA.ARC", .bytes = fixture::MakeDissidiaArc({{0x40, 4, "xxxx", "t"}})});
}

TEST_F(DissidiaGeneric, HostileArchivesEndInAnError)
{
    std::string hugeArc = fixture::MakeDissidiaArc({{0x40, 4, "xxxx", "t"}});
    // The ARC count sits at byte 4. At 16 bytes a record, this many would need about 32 GiB, so
    // the count has to be held against the file's size.
    hugeArc.replace(4, 4, Le32(0x7FFFFFFF));
    std::string nameOutside = fixture::MakeDissidiaMpk({{0x40, 4, "xxxx", "n"}});
    nameOutside.replace(16, 4, Le32(0x7FFFFFFF));
    // The header, one record and three letters of the name remain. The name starts inside the file
    // but reaches its end with no NUL.
    const std::string noNul = fixture::MakeDissidiaMpk({{0, 0, "", "name"}}).substr(0, 16 + 16 + 3);
    std::string packOutside = fixture::MakeDissidiaPack("menu pak", {{0x40, 8, "menu...."}});
    // Byte 16 is the first record's start, which now lies far behind the end of the file.
    packOutside.replace(16, 4, Le32(0x7FFFFFF0));
    std::string hugeBank = fixture::MakeDissidiaSscf({{0x40, 4, "vvvv"}});
    // The bank's count is a 16-bit word at 12. 65535 records of 32 bytes take nearly 2 MiB, far
    // more than the file holds.
    hugeBank.replace(12, 2, std::string("\xFF\xFF", 2));
    // The last case is an ARC that stops after its magic, before the count.
    const struct {
        std::string name, bytes;
    } cases[] = {{"a.arc", hugeArc}, {"a.mpk", nameOutside}, {"b.mpk", noNul}, {"a.bin", packOutside},
                 {"a.scd", hugeBank}, {"c.arc", std::string("ARC\x01", 4)}};
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file ", 0), 0u)
            << c.name << ": " << result.message;
    }
}

TEST_F(DissidiaGeneric, RoundTripThroughTheFourStepsForEachKind)
{
    for (const KindCase& c : KindCases()) {
        // A folder for each kind keeps one kind's lists and extracted files away from the next.
        kit::ScratchFolder folder;
        folder.Write(c.name, c.bytes);
        // Growing by 37 bytes is no multiple of the 16-byte padding, so the grown entry's size
        // does not stay a whole number of 16-byte steps if it was one before.
        const std::string problem = kit::CheckRoundTrip({plugin.Path(), folder.Path(), c.name, "", c.data},
                                                        [](const std::string& f) { kit::GrowFirstEntry(f, 37); });
        EXPECT_EQ(problem, "") << c.name;
    }
}
