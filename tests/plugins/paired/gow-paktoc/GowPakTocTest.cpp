/*
 * Checks how the gow-paktoc plug-in lists a TOC of 24-byte records, patches a new copy of it and
 * merges the data of several PAK parts into one. The tests write a table into the scratch folder,
 * run one or more steps and compare the files or the message left behind. A list line holds start
 * sector, size, file offset of the record's part field, part number plus one, and name, so lists
 * count parts from 1 where the table counts from 0. The full runs keep the order list, extract,
 * rebuild data, patch table, because later steps work on what earlier ones wrote.
 */
#include "FixtureBytes.h"
#include "GowTocFixture.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The big file is named before the table. Tests that call Extract() must write their table as
// PART.TOC, the name given here.
class GowPakToc : public kit::PairedPluginTest {
protected:
    GowPakToc() : PairedPluginTest("gow-paktoc", "PART1.PAK", "PART.TOC") {}
};

// Splits at the line feed alone, so each line keeps its carriage return; the fixed columns before
// it are not shifted. The final CRLF adds no empty line, which lets the line count stand for the
// record count.
std::vector<std::string> ListLines(const std::string& list)
{
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(GowPakToc, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 God Of War *.PAK |*.TOC",
                                .open1 = "PAK File(*.PAK)|*.PAK|All files (*.*)|*.*|",
                                .open2 = "TOC File(*.TOC)|*.TOC|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".pak", ".toc"}});
}

TEST_F(GowPakToc, ListsRecordsWithPartPlusOneAndMarksTheIndexMultiPart)
{
    // The second name fills all 12 bytes and so has no NUL after it; a reader that looked for one
    // would run on into the part field.
    dir.Write("PART.TOC", fixture::GowToc({{"A.WAD", 0, 0x10, 0x2}, {"TWELVECHARS!", 2, 0x1234, 0x50}}));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    // Positions point at the part field, 12 bytes into a record: 0 + 12 = 0x0C for the first and
    // 24 + 12 = 0x24 for the second. Parts 0 and 2 are listed as 1 and 3.
    EXPECT_EQ(dir.Read("PART.TOC-LBA.TXT"), "00000002|00000010|0000000C|00000001|A.WAD\r\n"
                                            "00000050|00001234|00000024|00000003|TWELVECHARS!\r\n");
    kit::FixtureBytes index;
    index.U32LE(0x2).U32LE(1).U32LE(2).U32LE(0x50).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("PART.TOC.tqx"), index.Bytes());
}

TEST_F(GowPakToc, AFullTocListsItsFixedNumberOfRecordsAndNoMore)
{
    // 1700 records are more than the plug-in lists, so the limit ends the list here and not the
    // end of the file.
    std::vector<fixture::TocRecord> records;
    for (int i = 0; i < 1700; ++i)
        records.push_back({"F" + std::to_string(i), 0, 1, static_cast<std::uint32_t>(i)});
    dir.Write("PART.TOC", fixture::GowToc(records));
    ASSERT_FALSE(Extract().failed);
    const auto lines = ListLines(dir.Read("PART.TOC-LBA.TXT"));
    ASSERT_EQ(lines.size(), 1669u);
    // Two 8-digit columns with their bars take 18 characters, so the position column starts at 18.
    // The last listed record is number 1668, and 1668 * 24 + 12 = 40044 = 0x9C6C.
    EXPECT_EQ(lines.front().substr(18, 8), "0000000C");
    EXPECT_EQ(lines.back().substr(18, 8), "00009C6C");
}

TEST_F(GowPakToc, RebuildMovesEveryPatchedEntryIntoPartZero)
{
    const std::string table = fixture::GowToc({{"A.WAD", 0, 0x10, 0x2}, {"B.WAD", 2, 0x1234, 0x50}, {"C", 1, 5, 9}});
    // A.WAD keeps its old values, B.WAD gets a new start and size, and C has no line at all.
    // B.WAD's line still says part 3, yet the patched record must say part 0.
    ASSERT_TRUE(ListAndRebuild(table, "00000002|00000010|0000000C|00000001|A.WAD\r\n"
                                      "00000060|00002000|00000024|00000003|B.WAD\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-PART.TOC");
    ASSERT_EQ(patched.size(), table.size());
    // Record 1 starts at 0x18, which puts its part at 0x24, its size at 0x28 and its start sector
    // at 0x2C.
    EXPECT_EQ(kit::LoadU32LE(patched, 0x24), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x28), 0x2000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x2C), 0x60u);
    std::string masked = patched;
    // Putting the 12 old bytes back over the checked fields lets one comparison cover the rest of
    // the table.
    masked.replace(0x24, 12, table, 0x24, 12);
    EXPECT_TRUE(masked == table) << "names, the unchanged entry and the record without a line stay";
}

TEST_F(GowPakToc, Failures)
{
    dir.Write("PART.TOC", fixture::GowToc({{"A.WAD", 0, 0x10, 0x2}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"PART1.PAK", "PART.TOC", "NONE.TOC", "GONE.TOC"});
}

TEST_F(GowPakToc, DamagedTocsEndInAnError)
{
    const std::string valid = fixture::GowToc({{"A.WAD", 0, 0x10, 0x2}, {"B", 0, 1, 3}});
    const struct {
        // The first table is 48 - 5 = 43 bytes, one whole record and 19 bytes of the next. In the
        // second, part 0xFFFFFFFF plus one would wrap to 0 in 32 bits, so it has no list number.
        std::string table, what;
    } cases[] = {
        {valid.substr(0, valid.size() - 5), "it ends inside a 24-byte record of its table"},
        {fixture::GowToc({{"A", 0xFFFFFFFF, 1, 1}}), "entry 0 names a part file no list can number"},
    };
    for (const auto& c : cases) {
        dir.Write("PART.TOC", c.table);
        EXPECT_EQ(Extract().message,
            "Code 101t - Error!!! damaged or truncated file " + dir.File("PART.TOC") + ": " + c.what);
    }
}

TEST_F(GowPakToc, RoundTripThroughTheFourSteps)
{
    // The entries start at sectors 0, 2 and 3. The lengths include one below and two above a
    // sector, none of them a whole number of sectors.
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files
        = fixture::GowPair({{"ONE.WAD", payloads[0]}, {"TWO.BIN", payloads[1]}, {"THREE.VAG", payloads[2]}});
    dir.Write("PART.TOC", files.toc);
    dir.Write("PART1.PAK", files.pak);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "PART1.PAK", "PART.TOC", payloads},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// The new TOC puts every entry into part 0, so the rebuilt PAK must be part
// 0's file: a later part opened as the big file is refused before any list.
TEST_F(GowPakToc, ALaterPartIsRefusedNamingTheFirstPart)
{
    dir.Write("PART.TOC", fixture::GowToc({{"A.WAD", 0, 0x10, 0}, {"B.WAD", 1, 0x10, 0}}));
    dir.Write("PART1.PAK", std::string(0x800, 'a'));
    dir.Write("PART2.PAK", std::string(0x800, 'b'));
    // PART0.PAK and DATA.PAK are not written to the folder, so the refusal has to come from the
    // name alone.
    for (const std::string big : {"PART2.PAK", "PART0.PAK", "DATA.PAK"}) {
        // The suggested name swaps the last character before the extension for 1: cutting 5
        // characters from PART2.PAK leaves PART, and DATA.PAK gives DAT1.PAK.
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), big, dir.Path(), "PART.TOC").message,
                  "Code 201q - Error!!! " + dir.File(big) + " is not the first part of its archive: the rebuild puts "
                  "every entry into the first part, so open " + dir.File(big.substr(0, big.size() - 5) + "1.PAK") +
                  " as the big file");
        EXPECT_FALSE(dir.Exists("PART.TOC-LBA.TXT"));
    }
    // This accepted call comes after the loop, since a list it left behind would upset the checks
    // there. The lower-case name shows that case does not matter.
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "part1.pak", dir.Path(), "PART.TOC").message, "");
}

TEST_F(GowPakToc, EntriesOfEveryPartMergeIntoTheFirstPartThroughTheFourSteps)
{
    const std::string a(3000, 'a'), b = "from part two", c(100, 'c');
    kit::FixtureBytes part1, part2;
    // C lies at 0x1000, sector 2 of the first part, and B at 0x800, sector 1 of the second. Sector
    // 1 of the first part holds the tail of A, so reading B from the wrong part would give the
    // letter a 13 times.
    part1.Raw(a).PadTo(0x1000).Raw(c);
    part2.PadTo(0x800).Raw(b);
    dir.Write("PART1.PAK", part1.Bytes());
    dir.Write("PART2.PAK", part2.Bytes());
    dir.Write("PART.TOC", fixture::GowToc({{"A.WAD", 0, 3000, 0}, {"B.WAD", 1, 13, 1}, {"C.WAD", 0, 100, 2}}));

    kit::StepRunner first(plugin.Path(), dir.Path(), "PART1.PAK", dir.Path(), "PART.TOC");
    ASSERT_EQ(first.ExtractLba().message.str(), "");
    ASSERT_EQ(first.ExtractFile().message.str(), "");
    EXPECT_EQ(dir.Read("@PART2.PAK/B.WAD"), b);
    // Extracted files go to a folder named after their own part. The longer text makes the rebuild
    // take B's size from the file and not from the old TOC.
    dir.Write("@PART2.PAK/B.WAD", b + " grown");
    ASSERT_EQ(first.RebuildFile().message.str(), "");
    ASSERT_EQ(first.RebuildLba().message.str(), "");

    // The new TOC read against the rebuilt PAK alone gives every entry back.
    kit::StepRunner second(plugin.Path(), dir.Path(), "NEW-PART1.PAK", dir.Path(), "NEW-PART.TOC");
    ASSERT_EQ(second.ExtractLba().message.str(), "");
    // The 4 asks for lists with four number columns; the fourth is the part plus one, so 1 means
    // part 0.
    for (const LbaListEntry& entry : kit::ReadList(dir.File("NEW-PART.TOC-LBA.TXT"), 4))
        EXPECT_EQ(entry.fileId, 1u) << entry.fileName << " lies in part 0";
    ASSERT_EQ(second.ExtractFile().message.str(), "");
    EXPECT_EQ(dir.Read("@NEW-PART1.PAK/A.WAD"), a);
    EXPECT_EQ(dir.Read("@NEW-PART1.PAK/B.WAD"), b + " grown");
    EXPECT_EQ(dir.Read("@NEW-PART1.PAK/C.WAD"), c);
}
