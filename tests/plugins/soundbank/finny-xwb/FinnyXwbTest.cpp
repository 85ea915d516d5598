/*
 * Tests the finny-xwb plugin, which reads offsets, sizes and names from an RXWS header file and
 * lists them under that file's name. MakeXwh builds the header, Extract lists it, and the list and
 * index are compared byte for byte. Rebuild tests then patch a NEW- copy from a relink list and
 * check that other bytes stay. Failure tests compare message texts, so a changed blank or dash in
 * the plugin's wording shows up here. The round trip adds an XWB with real data.
 */
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "XwhFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeXwh;
using fixture::XwhEntry;

class FinnyXwb : public kit::PairedPluginTest {
protected:
    FinnyXwb() : PairedPluginTest("finny-xwb", "MUSIC.XWB", "MUSIC.XWH") {}
};

// The second name holds a blank, so the lists must show it as "loop". Records start at 0x34 and
// are 28 bytes long, which puts the second one at 0x50.
const std::vector<XwhEntry> kEntries = {{0x10, 0x20, "intro"}, {0x40, 0x8, "loop part"}};

} // namespace

TEST_F(FinnyXwb, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "XBOX Finny The Fish *.XWB|*XWH",
                                .open1 = "XWB File(*.XWB)|*.XWB|All files (*.*)|*.*|",
                                .open2 = "XWH File(*.XWH)|*.XWH|All files (*.*)|*.*|",
                                .padding = 16,
                                .openCheck = 2,
                                .trailer = {"", "", "", "RXWS Header", "", ".xwb", ".xwh"}});
}

TEST_F(FinnyXwb, ListsRecordsWithNamesCutAtTheirFirstBlank)
{
    dir.Write("MUSIC.XWH", MakeXwh(kEntries));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("MUSIC.XWH-LBA.TXT"), "00000010|00000020|00000034|intro.RXWS\r\n"
                                            "00000040|00000008|00000050|loop.RXWS\r\n");
    // The explicit length of 24 is needed because the literal holds NULs; it covers two entries of
    // a 4-byte offset and eight filler bytes.
    EXPECT_EQ(dir.Read("MUSIC.XWH.tqx"), std::string("\x10\0\0\0TarqTarq\x40\0\0\0TarqTarq", 24));
}

TEST_F(FinnyXwb, NamesThatCollideAtTheBlankStayApart)
{
    dir.Write("MUSIC.XWH", MakeXwh({{0x10, 1, "drum a"}, {0x20, 1, "drum b"}, {0x30, 1, "drum"}}));
    ASSERT_FALSE(Extract().failed);
    // The list keeps the names as listed; the steps give each its own file.
    EXPECT_EQ(dir.Read("MUSIC.XWH-LBA.TXT"), "00000010|00000001|00000034|drum.RXWS\r\n"
                                            "00000020|00000001|00000050|drum.RXWS\r\n"
                                            "00000030|00000001|0000006C|drum.RXWS\r\n");
}

TEST_F(FinnyXwb, EmptyHeaderListsNothing)
{
    dir.Write("MUSIC.XWH", MakeXwh({}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("MUSIC.XWH-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("MUSIC.XWH.tqx"), "");
}

TEST_F(FinnyXwb, RebuildPatchesOnlyTheFirstEightBytesOfEachRecord)
{
    const std::string table = MakeXwh(kEntries);
    // Each line changes one field: the first entry's size goes from 0x20 to 0x24, the second
    // entry's offset from 0x40 to 0x50.
    ASSERT_TRUE(ListAndRebuild(table, "00000010|00000024|00000034|intro.RXWS\r\n"
                                      "00000050|00000008|00000050|loop.RXWS\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-MUSIC.XWH");
    // Fatal on purpose of order: the reads and replacements below use fixed offsets that must lie
    // inside the patched file.
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x38), 0x24u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x50), 0x50u);
    // Putting the old words back at the two changed places must give the original table again, so
    // a stray write anywhere else fails the comparison.
    std::string masked = patched;
    masked.replace(0x38, 4, table, 0x38, 4);
    masked.replace(0x50, 4, table, 0x50, 4);
    EXPECT_TRUE(masked == table) << "the unused bytes and the names stay";
}

TEST_F(FinnyXwb, Failures)
{
    dir.Write("MUSIC.XWH", MakeXwh(kEntries));
    // Both steps name a missing file with the listing's texts.
    for (const bool extract : {true, false}) {
        // The same two calls go through both steps, since an empty file name must be reported
        // alike by listing and rebuild.
        const auto run = [&](const std::string& big, const std::string& table) {
            return extract ? plugin.ExtractLba(dir.Path(), big, dir.Path(), table)
                           : plugin.RebuildLba(dir.Path(), big, dir.Path(), table);
        };
        EXPECT_EQ(run("", "MUSIC.XWH").message, "Code 100a - Error No BigFile Selected ");
        EXPECT_EQ(run("MUSIC.XWB", "").message, "Code 100b - Error No TableFile Selected ");
    }
    EXPECT_EQ(Extract("NONE.XWH").message, "Code 101 - Error Opening " + dir.File("NONE.XWH"));
    // The tag differs from RXWS in its last letter alone, so all four bytes have to be compared.
    dir.Write("BAD.XWH", "RXWT" + MakeXwh(kEntries).substr(4));
    EXPECT_EQ(Extract("BAD.XWH").message, "Code 101a - invalid file header " + dir.File("BAD.XWH"));
    EXPECT_FALSE(dir.Exists("BAD.XWH-LBA.TXT"));

    // MUSIC.XWH has not been listed in this test, so its relink list and its index are both
    // missing, and the relink list is the one reported. Writing an empty relink list then brings
    // up the missing index.
    EXPECT_EQ(Rebuild().message, "Code 402 - Error Opening " + dir.File("MUSIC.XWH-relink-LBA.TXT"));
    dir.Write("MUSIC.XWH-relink-LBA.TXT", "");
    EXPECT_EQ(Rebuild().message, "Code 404- Error Opening " + dir.File("MUSIC.XWH.tqx"));
    // GONE.XWH has a relink list and an index but no table, which leaves the table as the missing
    // file.
    dir.Write("GONE.XWH-relink-LBA.TXT", "");
    dir.Write("GONE.XWH.tqx", "");
    EXPECT_EQ(Rebuild("GONE.XWH").message, "Code 405- Error Opening " + dir.File("GONE.XWH"));
    EXPECT_FALSE(dir.Exists("NEW-MUSIC.XWH"));
    EXPECT_FALSE(dir.Exists("NEW-GONE.XWH"));
}

TEST_F(FinnyXwb, HostileHeadersEndInAnError)
{
    const std::string valid = MakeXwh(kEntries);
    // Returns a copy of the good header with one little-endian word replaced, so each case carries
    // a single fault.
    const auto with = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = valid;
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<char>(value >> (8 * k));
        return bytes;
    };
    // For two entries this is 52 + 56 + 12 = 120. The first name offset sits one word further on,
    // at 124.
    const std::uint64_t nameBase = fixture::XwhNameBase(kEntries.size());
    // The last name loses its NUL and runs to the end of the file.
    const std::string tail = MakeXwh({{0x10, 0x20, "intro"}, {0x40, 0x8, "tail"}});
    const std::string noEnd = tail.substr(0, tail.size() - 1);
    // The stored name base is 48 less than the real one, and 0xFFFFFFF0 + 48 cut to 32 bits would
    // be 0x20, inside the file. The cut at 60 leaves the first record its offset and size but not
    // its other 20 bytes.
    const std::string cases[] = {
        with(32, 0x7FFFFFFF),            // huge count
        with(20, 0xFFFFFFF0),            // name base past the end
        with(nameBase + 4, 0x7FFFFFFF),  // name offset past the end
        noEnd,
        valid.substr(0, 60),
    };
    for (const std::string& bytes : cases) {
        dir.Write("BAD.XWH", bytes);
        const auto result = Extract("BAD.XWH");
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.XWH"), 0), 0u)
            << result.message;
    }
    // With 3000 more bytes and still no NUL, the name must be refused rather than read on. Here
    // the whole message is compared; entries are numbered from 0, so the second is entry 1.
    dir.Write("BAD.XWH", noEnd + std::string(3000, 'z'));
    EXPECT_EQ(Extract("BAD.XWH").message, "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.XWH") +
                                              ": the name of entry 1 has no end");
}

TEST_F(FinnyXwb, RoundTripThroughTheFourSteps)
{
    // Two of the sample names, "bubble two" and "bubble three", are both cut to "bubble", so the
    // round trip also covers entries that share a listed name.
    const auto entries = fixture::SampleXwhEntries();
    dir.Write("MUSIC.XWH", MakeXwh(entries));
    dir.Write("MUSIC.XWB", fixture::MakeXwhData(entries));
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "MUSIC.XWB", "MUSIC.XWH", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
