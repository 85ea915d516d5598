/*
 * Tests the gun-pcm plugin, whose PDAW table spreads entries over numbered WAD parts. A listing
 * carries the part as an extra column, and a rebuild writes part 0 into each record it patches,
 * because the rebuilt WAD takes in the entries of all parts. The small tests need just the table,
 * built by MakePdaw. The last two run the file steps as well: one with a single part through the
 * kit's round trip, one step by step with two parts that merge.
 */
#include "ListFile.h"
#include "PdawFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakePdaw;
using fixture::PdawEntry;

class GunPcm : public kit::PairedPluginTest {
protected:
    GunPcm() : PairedPluginTest("gun-pcm", "SOUND0.WAD", "SOUND.DAT") {}
};

// Part numbers need not follow one another, and listing them works with no WAD present. Records
// are 36 bytes from 0x14, so they lie at 0x14, 0x38 and 0x5C.
const std::vector<PdawEntry> kEntries = {{0, 0x800, 0x10}, {3, 0x40, 0x20}, {9, 0, 1}};

} // namespace

TEST_F(GunPcm, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "XBOX Gun PCM *.DAT |*.WAD",
                                .open1 = "WAD File(*.WAD)|*0.WAD|All files (*.*)|*.*|",
                                .open2 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "PDAW Header", "", ".wad", ".dat"}});
}

TEST_F(GunPcm, ListsPartsAsFileIdsAndMarksTheIndexMultiPart)
{
    dir.Write("SOUND.DAT", MakePdaw(kEntries));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("SOUND.DAT-LBA.TXT"), "00000800|00000010|00000014|00000000|file0000.vag\r\n"
                                            "00000040|00000020|00000038|00000003|file0001.vag\r\n"
                                            "00000000|00000001|0000005C|00000009|file0002.vag\r\n");
    // In the first entry the words 1 and 5 take the place of the eight filler bytes; the later
    // entries keep the filler, so the mark appears once per index.
    kit::FixtureBytes index;
    index.U32LE(0x800).U32LE(1).U32LE(5).U32LE(0x40).Raw("TarqTarq").U32LE(0).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("SOUND.DAT.tqx"), index.Bytes());
}

TEST_F(GunPcm, EmptyTableListsNothing)
{
    dir.Write("SOUND.DAT", MakePdaw({}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("SOUND.DAT-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("SOUND.DAT.tqx"), "");
}

TEST_F(GunPcm, RebuildMovesEveryPatchedEntryIntoPartZero)
{
    const std::string table = MakePdaw(kEntries);
    // The second line still names part 3, yet the patched record must say 0. The third record gets
    // no line and has to keep its part 9.
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00000010|00000014|00000000|file0000.vag\r\n"
                                      "00000800|00002000|00000038|00000003|file0001.vag\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-SOUND.DAT");
    ASSERT_EQ(patched.size(), table.size());
    // A record holds part, offset and size in that order: 0x18 is the first one's offset, and
    // 0x38, 0x3C and 0x40 are the three fields of the second.
    EXPECT_EQ(kit::LoadU32LE(patched, 0x18), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x38), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x3C), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x40), 0x2000u);
    std::string masked = patched;
    // The first record changes in its offset alone, from 0x800 to 0, as its part was 0 and its
    // size is the same. The second changes in all three words, hence 12 bytes.
    masked.replace(0x18, 4, table, 0x18, 4);
    masked.replace(0x38, 12, table, 0x38, 12);
    EXPECT_TRUE(masked == table) << "unused bytes and the record without a line stay";
}

TEST_F(GunPcm, Failures)
{
    dir.Write("SOUND.DAT", MakePdaw(kEntries));
    kit::ExpectPairedStepFailures(plugin, dir, {"SOUND0.WAD", "SOUND.DAT", "NONE.DAT", "GONE.DAT"});
    dir.Write("BAD.DAT", "PDAX" + MakePdaw(kEntries).substr(4));
    EXPECT_EQ(Extract("BAD.DAT").message, "Code 101a - invalid file header " + dir.File("BAD.DAT"));
}

// The new table puts every entry into part 0, so the rebuilt WAD must be
// part 0: a later part opened as the big file is refused before any list.
TEST_F(GunPcm, ALaterPartIsRefusedNamingPartZero)
{
    // The table is a good one, so the refusal comes from the big file's name. SOUND0.WAD is not in
    // the folder; the message works its name out from SOUND1.WAD.
    dir.Write("SOUND.DAT", MakePdaw(kEntries));
    dir.Write("SOUND1.WAD", std::string(0x800, 'b'));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "SOUND1.WAD", dir.Path(), "SOUND.DAT").message,
              "Code 201q - Error!!! " + dir.File("SOUND1.WAD") + " is not the first part of its archive: the rebuild "
              "puts every entry into the first part, so open " + dir.File("SOUND0.WAD") + " as the big file");
    EXPECT_FALSE(dir.Exists("SOUND.DAT-LBA.TXT"));
}

TEST_F(GunPcm, HostileTablesEndInAnError)
{
    const std::string valid = MakePdaw(kEntries);
    std::string hugeCount = valid;
    // The high byte of the count at 8, which becomes 0x7F000003 records.
    hugeCount[11] = '\x7f';
    // Six bytes end before the count. The last case lacks one byte of the final record's unused
    // part, and even that is refused: a record must be there in full.
    for (const std::string& bytes : {hugeCount, valid.substr(0, 6), valid.substr(0, valid.size() - 1)}) {
        dir.Write("BAD.DAT", bytes);
        const auto result = Extract("BAD.DAT");
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.DAT"), 0), 0u)
            << result.message;
    }
}

TEST_F(GunPcm, RoundTripThroughTheFourSteps)
{
    // The kit's round trip reads one extraction folder, so every entry lies in part 0 here.
    const std::vector<PdawEntry> entries = {
        {0, 0x0, 3000, std::string(3000, 'a')}, {0, 0xC00, 2, "bb"}, {0, 0x1000, 5000, std::string(5000, 'c')}};
    dir.Write("SOUND.DAT", MakePdaw(entries));
    // With all entries in part 0 the map holds one file, so taking element 0 gives the complete
    // WAD.
    dir.Write("SOUND0.WAD", fixture::MakePdawParts(entries)[0]);
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND0.WAD", "SOUND.DAT", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

TEST_F(GunPcm, PartFilesMergeIntoPartZeroThroughTheFourSteps)
{
    const auto entries = fixture::SamplePdawEntries();
    dir.Write("SOUND.DAT", MakePdaw(entries));
    // Gives SOUND0.WAD with the first and third entries and SOUND1.WAD with the second.
    for (const auto& [part, bytes] : fixture::MakePdawParts(entries))
        dir.Write("SOUND" + std::to_string(part) + ".WAD", bytes);

    // The steps depend on each other's output and must run in this order; an empty message means
    // that a step succeeded, and ASSERT stops the test before a later step works on missing files.
    kit::StepRunner first(plugin.Path(), dir.Path(), "SOUND0.WAD", dir.Path(), "SOUND.DAT");
    ASSERT_EQ(first.ExtractLba().message.str(), "");
    ASSERT_EQ(first.ExtractFile().message.str(), "");
    EXPECT_EQ(dir.Read("@SOUND0.WAD/file0000.vag"), entries[0].data);
    // Each part gets its own extraction folder, but the file numbers run on across parts, so
    // SOUND1.WAD's folder starts with file0001.
    EXPECT_EQ(dir.Read("@SOUND1.WAD/file0001.vag"), entries[1].data);
    EXPECT_EQ(dir.Read("@SOUND0.WAD/file0002.vag"), entries[2].data);
    const std::string grown = entries[0].data + "grown";
    // The change has to come after the extraction, which wrote this file, and before RebuildFile,
    // which takes it up.
    dir.Write("@SOUND0.WAD/file0000.vag", grown);
    ASSERT_EQ(first.RebuildFile().message.str(), "");
    ASSERT_EQ(first.RebuildLba().message.str(), "");

    const auto relinked = kit::ReadList(dir.File("SOUND.DAT-relink-LBA.TXT"), 4);
    // Reads the rebuilt pair back as an archive of its own; its lists and folders carry the NEW-
    // names and do not overwrite those of the first run.
    kit::StepRunner second(plugin.Path(), dir.Path(), "NEW-SOUND0.WAD", dir.Path(), "NEW-SOUND.DAT");
    ASSERT_EQ(second.ExtractLba().message.str(), "");
    ASSERT_EQ(second.ExtractFile().message.str(), "");
    const auto listed = kit::ReadList(dir.File("NEW-SOUND.DAT-LBA.TXT"), 4);
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(listed.size(), relinked.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].startLba, relinked[i].startLba);
        EXPECT_EQ(listed[i].fileSize, relinked[i].fileSize);
        EXPECT_EQ(listed[i].fileId, 0u) << "every entry now lies in the rebuilt part 0";
    }
    EXPECT_EQ(dir.Read("@NEW-SOUND0.WAD/file0000.vag"), grown);
    // This entry came from part 1 and must now be found in part 0's folder, unchanged although the
    // entry before it grew.
    EXPECT_EQ(dir.Read("@NEW-SOUND0.WAD/file0001.vag"), entries[1].data);
    EXPECT_EQ(dir.Read("@NEW-SOUND0.WAD/file0002.vag"), entries[2].data);
}
