/*
 * Tests the plugin on kcap archives, where a table of name offset, start and size sits behind a
 * 24-byte header that also stores the archive's length. Extraction writes the list and the .tqx
 * file; the rebuild patches start and size through each line's LbaPos and then stores the new
 * length. The tests compare whole files, so a stray change anywhere in the archive fails them. The
 * last one places the names behind the data, where they have to move with it.
 */
#include "KcapFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeKcap;

class SpongebobPak : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("spongebob-pak")};
    kit::ScratchFolder dir;
};

// Builds the four little-endian bytes expected at offset 12; 0x2800 becomes 00 28 00 00. The
// braces select the list constructor, so zero bytes stay in the string and it is four bytes long
// for any input. Bits above the 32nd are dropped.
std::string LengthField(std::size_t length)
{
    return std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                       static_cast<char>(length >> 24)};
}

} // namespace

TEST_F(SpongebobPak, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Spongebob DATA *.PAK",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "kcap Header", "", "", ""}});
}

TEST_F(SpongebobPak, ListsTheTableWithBackslashNames)
{
    // The fixture stores names in reverse order, so the expected list comes out right only if each
    // name is found through its record's offset. Names use '/' in the archive and '\\' in the
    // list.
    const std::string original = MakeKcap(fixture::SampleKcapEntries());
    dir.Write("DATA.PAK", original);
    const auto result = plugin.ExtractLba(dir.Path(), "DATA.PAK");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA.PAK-LBA.TXT"), "00000800|00000010|0000001C|levels\\bb01\\level.hip\r\n"
                                            "00001000|00000900|00000028|boot.hip\r\n"
                                            "00002000|00000001|00000034|sound\\music.snd\r\n");
    EXPECT_EQ(dir.Read("DATA.PAK.tqx"),
              std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq\x00\x20\x00\x00TarqTarq", 36));
    // Extraction must leave the source archive untouched.
    EXPECT_TRUE(dir.Read("DATA.PAK") == original);
}

TEST_F(SpongebobPak, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.PAK", MakeKcap({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PAK").failed);
    EXPECT_EQ(dir.Read("EMPTY.PAK-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.PAK.tqx"), "");
}

TEST_F(SpongebobPak, RebuildPatchesStartSizeAndTheArchiveLength)
{
    const std::string original = MakeKcap(fixture::SampleKcapEntries(), 0x2800);
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"DATA.PAK", original,
                                                  "00000800|00000014|0000001C|levels\\bb01\\level.hip\r\n"
                                                  "00001000|00000900|00000028|boot.hip\r\n"
                                                  "00002800|00000001|00000034|sound\\music.snd\r\n"}));
    // LbaPos names the start field and the size follows 4 bytes later, so 0x1C + 4 is the first
    // entry's size. At 0x34 + 1 the second byte of the start turns 0x2000 into 0x2800. The length
    // replaces the fixture's filler 0xDEADBEEF.
    std::string expected = original;
    expected[0x1C + 4] = 0x14;
    expected[0x34 + 1] = 0x28;
    expected.replace(12, 4, LengthField(original.size()));
    EXPECT_TRUE(dir.Read("NEW-DATA.PAK") == expected);

    // The length is stored even when no line is patched.
    dir.Write("NEW-DATA.PAK", original + "more");
    // An empty relink list is valid input and no error; the stored length is that of the NEW-
    // file, 4 bytes more than the original.
    dir.Write("DATA.PAK-relink-LBA.TXT", "");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "DATA.PAK").failed);
    EXPECT_EQ(dir.Read("NEW-DATA.PAK").substr(12, 4), LengthField(original.size() + 4));
}

TEST_F(SpongebobPak, Failures)
{
    const std::string valid = MakeKcap(fixture::SampleKcapEntries());
    // The second bad magic differs from the valid one in its last letter only, so all four bytes
    // have to be compared.
    kit::ExpectOneFileStepFailures(
        plugin, dir,
        {"DATA.PAK", valid, {{"PACK.PAK", "PACK" + valid.substr(4)}, {"KCAQ.PAK", "kcaq" + valid.substr(4)}}});

    // A line that fails leaves the length field as it was too.
    dir.Write("DATA.PAK", valid);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.PAK").failed);
    dir.Write("NEW-DATA.PAK", valid + "more");
    // The LbaPos 0x00FFFFFC lies far past the end of this file of about 8 KB. The length may be
    // written only once the lines have been accepted, or a failed run would leave a half-patched
    // archive.
    dir.Write("DATA.PAK-relink-LBA.TXT", "00000800|00000014|00FFFFFC|x\r\n");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "DATA.PAK").message.rfind("Code 402p", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-DATA.PAK") == valid + "more");
}

TEST_F(SpongebobPak, HostileArchivesEndInAnError)
{
    const std::string valid = MakeKcap(fixture::SampleKcapEntries());
    std::string hugeCount = valid;
    // Bytes 23 and 19 are the top bytes of the count and of the name area's offset, which goes
    // from 0x3C to 0x4000003C.
    hugeCount[23] = '\x7f';
    std::string nameAreaOutside = valid;
    nameAreaOutside[19] = '\x40';
    // Header and table take 60 bytes, so the cut leaves the five letters "sound" with no NUL
    // behind them.
    std::string noNul = valid.substr(0, 24 + 36 + 5);
    const std::string cases[] = {hugeCount, nameAreaOutside, noNul, valid.substr(0, 6), valid.substr(0, 30)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PAK", cases);
}

TEST_F(SpongebobPak, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleKcapEntries();
    dir.Write("DATA.PAK", MakeKcap(entries, 0x2001));
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.PAK", "", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// B may point behind the data: the rebuild carries the name area to the new
// end, moves B and counts it in the archive's length.
TEST_F(SpongebobPak, NameAreaBehindTheDataIsCarried)
{
    const auto entries = fixture::SampleKcapEntries();
    // 0x2001 is the first byte after the last entry, which holds one byte at 0x2000.
    dir.Write("LATE.PAK", MakeKcap(entries, 0, 0x2001));
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    ASSERT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "LATE.PAK", "", data}, nullptr), "");
    const std::string rebuilt = dir.Read("NEW-LATE.PAK");
    // The name area must move even though no entry was changed, and the length must count the
    // names that now end the file.
    EXPECT_GT(kit::LoadU32LE(rebuilt, 16), 0x2001u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 12), rebuilt.size());
}
