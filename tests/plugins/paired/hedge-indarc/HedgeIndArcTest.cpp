/*
 * Runs the hedge-indarc plug-in against small made-up ARC files and an IND table whose five
 * sections each describe one ARC. Extraction picks the section by the ARC's name, writes a list
 * and an index named after the ARC, and empties NEW-HEDGE.IND. Rebuilding reads the ARC's relink
 * list and index, then patches starts and sizes in that NEW copy, which rebuilds of different ARC
 * files share. A test therefore extracts first, writes its relink list next and rebuilds last.
 * Expected positions come from the same section table that the fixture builds the IND from.
 */
#include "FixtureBytes.h"
#include "HedgeIndFixture.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "SharedTableRoundTrip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>

namespace {

// The base class supplies the plugin and dir used throughout. The two helpers vary only the ARC
// name and keep HEDGE.IND as the table, since the ARC name decides which section is used.
class HedgeIndArc : public kit::PairedPluginTest {
protected:
    HedgeIndArc() : PairedPluginTest("hedge-indarc", "LEVELS.ARC", "HEDGE.IND") {}

    kit::StepResult ExtractArc(const std::string& arc)
    {
        return plugin.ExtractLba(dir.Path(), arc, dir.Path(), "HEDGE.IND");
    }
    kit::StepResult RebuildArc(const std::string& arc)
    {
        return plugin.RebuildLba(dir.Path(), arc, dir.Path(), "HEDGE.IND");
    }
};

// Returns a reference into the constant section table, so it stays valid for the whole run. An
// unknown name throws, which gtest reports as a failure of the calling test instead of letting it
// go on with a wrong section.
const fixture::IndSection& SectionOf(const std::string& archive)
{
    for (const auto& section : fixture::kIndSections)
        if (archive == section.archive)
            return section;
    throw std::runtime_error("no section " + archive);
}

using kit::Hex8;

} // namespace

TEST_F(HedgeIndArc, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Over The Hedge *.IND|*.ARC",
                                .open1 = "ARC File(*.ARC)|*.ARC|All files (*.*)|*.*|",
                                .open2 = "IND File(*.IND)|*.IND|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 3,
                                .trailer = {"", "", "", "No Header", "", ".arc", ".ind"}});
}

TEST_F(HedgeIndArc, TheArcNameInAnyCasePicksItsSectionAndNamesTheLists)
{
    // The entries start at 0, 0x800 and 0x1800, because the second one ends at 2048 + 3000 = 5048
    // and the next multiple of 2048 is 6144. With three records the first lies at 192 + 4 + 4 * 3
    // = 208, or 0xD0, and the others follow 8 bytes apart. The first entry begins with TIM2 and is
    // therefore named .tim.
    const auto levels = fixture::HedgeArc({"TIM2 picture", std::string(3000, 'x'), "ab"});
    // The MOVIES record is a decoy: it must not turn up in the list of levels.arc.
    dir.Write("HEDGE.IND", fixture::HedgeInd({{"LEVELS", levels.records}, {"MOVIES", {{0, 9}}}}));
    dir.Write("levels.arc", levels.arc);
    const auto result = ExtractArc("levels.arc");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("levels.arc-LBA.TXT"), "00000000|0000000C|000000D0|file000000.tim\r\n"
                                              "00000800|00000BB8|000000D8|file000001.dat\r\n"
                                              "00001800|00000002|000000E0|file000002.dat\r\n");
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x0u, 0x800u, 0x1800u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("levels.arc.tqx"), index.Bytes());
    EXPECT_EQ(dir.Read("NEW-HEDGE.IND"), "") << "the shared copy is made empty beside the IND file";
}

TEST_F(HedgeIndArc, EachArcFileListsItsOwnSection)
{
    std::map<std::string, std::vector<fixture::IndRecord>> records;
    std::uint32_t size = 1;
    // Sizes run from 1 to 10 without repeating, LEVELS taking 1 and 2 and MOVIES 3 and 4, so a
    // size read from the wrong section shows at once. The larger ones exceed the four bytes of the
    // ARC, and extraction has to list them all the same.
    for (const auto& section : fixture::kIndSections)
        records[section.archive] = {{0, size++}, {0, size++}};
    dir.Write("HEDGE.IND", fixture::HedgeInd(records));
    for (const auto& section : fixture::kIndSections) {
        const std::string arc = std::string(section.archive) + ".ARC";
        dir.Write(arc, "data");
        const auto result = ExtractArc(arc);
        ASSERT_FALSE(result.failed) << arc << ": " << result.message;
        const auto listed = kit::ReadList(dir.File(arc + "-LBA.TXT"), 3);
        ASSERT_EQ(listed.size(), 2u) << arc;
        // Both records start at 0, so this also relies on equal starts keeping their table order.
        // For LEVELS the second record lies at 192 + 4 + 8 + 8 = 212.
        EXPECT_EQ(listed[1].lbaPos, fixture::IndRecordOffset(section, 2, 1)) << arc;
        EXPECT_EQ(listed[1].fileSize, records[section.archive][1].size) << arc;
    }
}

TEST_F(HedgeIndArc, ASectionWithoutItsNameIsRefusedWithItsCode)
{
    // The altered names show that the comparison is exact: three differ only in case, Moviez in
    // its last letter. SamplesX keeps all of Samples but puts the X over the closing NUL, so the
    // terminator has to be checked too.
    const struct {
        const char* archive;
        const char* code;
        const char* name;
    } cases[] = {
        {"LEVELS", "01a", "levels"},
        {"MOVIES", "01b", "Moviez"},
        {"SAMPLES", "01c", "SamplesX"},
        {"AUDIOSTR", "01d", "AUDIOSTREAMS"},
        {"DATASETS", "01e", "DataSets"},
    };
    for (const auto& c : cases) {
        std::string ind = fixture::HedgeInd({});
        const auto& section = SectionOf(c.archive);
        ind.replace(section.nameOffset, std::strlen(c.name), c.name);
        dir.Write("HEDGE.IND", ind);
        const std::string arc = std::string(c.archive) + ".ARC";
        dir.Write(arc, "data");
        EXPECT_EQ(ExtractArc(arc).message,
                  std::string("Code ") + c.code + " - invalid file header " + dir.File("HEDGE.IND"));
        EXPECT_FALSE(dir.Exists(arc + "-LBA.TXT")) << c.archive;
    }
}

TEST_F(HedgeIndArc, AnArcNameOfNoSectionIsAnError)
{
    dir.Write("HEDGE.IND", fixture::HedgeInd({{"LEVELS", {{0, 4}}}}));
    // The whole name before the extension must match. A prefix such as NEW- or an added digit
    // picks no section, so a rebuilt ARC has to get its own name back before it is extracted.
    for (const std::string arc : {"NEW-LEVELS.ARC", "LEVELS2.ARC", "OTHER.ARC"}) {
        dir.Write(arc, "data");
        EXPECT_EQ(ExtractArc(arc).message,
                  "Code 01f - Error!!! " + dir.File(arc) +
                      " is none of the ARC files the IND file lists; open LEVELS.ARC, MOVIES.ARC, SAMPLES.ARC, "
                      "AUDIOSTR.ARC or DATASETS.ARC under its own name");
    }
}

TEST_F(HedgeIndArc, AnEmptySectionListsNothing)
{
    dir.Write("HEDGE.IND", fixture::HedgeInd({}));
    dir.Write("MOVIES.ARC", "");
    ASSERT_FALSE(ExtractArc("MOVIES.ARC").failed);
    // An empty section gives a file with no bytes at all, not even an empty line.
    EXPECT_EQ(dir.Read("MOVIES.ARC-LBA.TXT"), "");
}

TEST_F(HedgeIndArc, DamagedIndFilesEndInAnError)
{
    const std::string valid = fixture::HedgeInd({{"DATASETS", {{0, 4}, {0, 5}}}});
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("HEDGE.IND") + ": ";
    std::string hugeCount = valid;
    // The count sits at 221728. With 0xFFFFFFFF the records would begin at 221732 + 4 * 4294967295
    // = 17180090912, the number in the expected message. In 32 bits that sum would wrap to 221728
    // and look like a place inside the file, so the arithmetic has to be wider.
    hugeCount.replace(221728, 4, std::string(4, '\xFF'));
    const struct {
        std::string ind, what;
    } cases[] = {
        {valid.substr(0, 221720), "the section name at 221716 (10 bytes) lies past the end of the file (221720 bytes)"},
        {valid.substr(0, 221730), "a read at 221728 (4 bytes) lies past the end of the file (221730 bytes)"},
        {valid.substr(0, 221740 + 12), "section of 2 records at 221740 does not fit in the file (221752 bytes)"},
        {hugeCount, "section of 4294967295 records at 17180090912 does not fit in the file (" +
                        std::to_string(valid.size()) + " bytes)"},
    };
    dir.Write("DATASETS.ARC", "data");
    for (const auto& c : cases) {
        dir.Write("HEDGE.IND", c.ind);
        EXPECT_EQ(ExtractArc("DATASETS.ARC").message, damaged + c.what);
    }
}

TEST_F(HedgeIndArc, RebuildsOfTwoArcFilesCollectInOneCopyOfTheInd)
{
    const auto levels = fixture::HedgeArc({"one", "two"});
    const auto movies = fixture::HedgeArc({"three"});
    const std::string ind = fixture::HedgeInd({{"LEVELS", levels.records}, {"MOVIES", movies.records}});
    dir.Write("HEDGE.IND", ind);
    dir.Write("LEVELS.ARC", levels.arc);
    dir.Write("MOVIES.ARC", movies.arc);
    ASSERT_FALSE(ExtractArc("LEVELS.ARC").failed);
    ASSERT_FALSE(ExtractArc("MOVIES.ARC").failed);

    // With two records LEVELS has them at 0xCC and 0xD4. The first line repeats the old values and
    // the second changes both start and size, so only the 8 bytes at 0xD4 should differ
    // afterwards.
    dir.Write("LEVELS.ARC-relink-LBA.TXT", "00000000|00000003|000000CC|file000000.dat\r\n"
                                           "00001000|00001234|000000D4|file000001.dat\r\n");
    auto result = RebuildArc("LEVELS.ARC");
    ASSERT_FALSE(result.failed) << result.message;
    std::string copy = dir.Read("NEW-HEDGE.IND");
    ASSERT_EQ(copy.size(), ind.size());
    // A mark in bytes nothing patches shows whether the second rebuild copies the IND again.
    copy[5] = '!';
    dir.Write("NEW-HEDGE.IND", copy);

    const std::size_t moviesRecord = fixture::IndRecordOffset(SectionOf("MOVIES"), 1, 0);
    dir.Write("MOVIES.ARC-relink-LBA.TXT", "00000800|00000099|" + Hex8(moviesRecord) + "|file000000.dat\r\n");
    result = RebuildArc("MOVIES.ARC");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-HEDGE.IND");
    EXPECT_EQ(patched[5], '!');
    EXPECT_EQ(kit::LoadU32LE(patched, 0xD4), 0x1000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0xD8), 0x1234u);
    EXPECT_EQ(kit::LoadU32LE(patched, moviesRecord), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(patched, moviesRecord + 4), 0x99u);
    // Puts the original bytes back at the three places that may differ, the mark and the two
    // patched records. Whatever still differs was written by mistake.
    std::string masked = patched;
    masked[5] = ind[5];
    masked.replace(0xD4, 8, ind, 0xD4, 8);
    masked.replace(moviesRecord, 8, ind, moviesRecord, 8);
    EXPECT_TRUE(masked == ind) << "counts, the words before the records and every other byte stay";
}

TEST_F(HedgeIndArc, ACopyThatNoLongerMatchesItsTableIsTakenAfresh)
{
    const auto levels = fixture::HedgeArc({"one"});
    const std::string ind = fixture::HedgeInd({{"LEVELS", levels.records}});
    dir.Write("HEDGE.IND", ind);
    dir.Write("LEVELS.ARC", levels.arc);
    ASSERT_FALSE(ExtractArc("LEVELS.ARC").failed);
    dir.Write("LEVELS.ARC-relink-LBA.TXT", "00000000|00000007|000000C8|file000000.dat\r\n");
    // The three stale copies are empty, too short and too long. None has the length of the IND, so
    // each must be replaced by a fresh copy before the patch.
    for (const std::string& stale : {std::string(), std::string("copy of another IND"), ind + "longer"}) {
        dir.Write("NEW-HEDGE.IND", stale);
        const auto result = RebuildArc("LEVELS.ARC");
        ASSERT_FALSE(result.failed) << result.message;
        std::string expected = ind;
        // The only record lies at 192 + 4 + 4 = 200, or 0xC8, with its size at 0xCC. The old size
        // 3 and the new 7 both fit in the low byte, so one byte is enough.
        expected[0xCC] = 7;
        EXPECT_TRUE(dir.Read("NEW-HEDGE.IND") == expected) << "stale copy of " << stale.size() << " bytes";
    }
}

// A file-size limit below the IND's length makes the copy's writes fail.
TEST_F(HedgeIndArc, ACopyThatCannotBeWrittenIsReportedAndLeavesTheOldCopy)
{
    const auto levels = fixture::HedgeArc({"one"});
    dir.Write("HEDGE.IND", fixture::HedgeInd({{"LEVELS", levels.records}}));
    dir.Write("LEVELS.ARC", levels.arc);
    ASSERT_FALSE(ExtractArc("LEVELS.ARC").failed);
    dir.Write("LEVELS.ARC-relink-LBA.TXT", "00000000|00000007|000000C8|file000000.dat\r\n");
    dir.Write("NEW-HEDGE.IND", "stale");

    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error the plug-in can report, so this has to come before the limit is
    // lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit drops, which lets the process raise it again without extra rights. 64
    // KiB is well below the IND, whose last section alone starts beyond 221000 bytes.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // No ASSERT may stand between lowering the limit and restoring it: it would return from the
    // test and leave the small limit to whatever runs next in this process.
    const auto result = RebuildArc("LEVELS.ARC");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.message.rfind("Code 406w - Error Writing " + dir.File("NEW-HEDGE.IND"), 0), 0u) << result.message;
    EXPECT_EQ(dir.Read("NEW-HEDGE.IND"), "stale");
}

TEST_F(HedgeIndArc, Failures)
{
    const std::string& d = dir.Path();
    dir.Write("HEDGE.IND", fixture::HedgeInd({{"LEVELS", {{0, 4}}}}));
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "HEDGE.IND").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "LEVELS.ARC", d, "").message, "Code 100b - Error No TableFile Selected ");
    // LEVELS.ARC is missing here and in the next call too, yet that one reports GONE.IND. The
    // table is thus opened before the ARC, and a failure there must not leave a NEW copy behind.
    EXPECT_EQ(ExtractArc("LEVELS.ARC").message, "Code 101a - Error Opening " + dir.File("LEVELS.ARC"));
    EXPECT_EQ(plugin.ExtractLba(d, "LEVELS.ARC", d, "GONE.IND").message,
              "Code 101 - Error Opening " + dir.File("GONE.IND"));
    EXPECT_FALSE(dir.Exists("NEW-GONE.IND"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "HEDGE.IND").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "LEVELS.ARC", d, "").message, "Code 400b - Error No TableFile Selected ");
    // Removing a file that is not there is no error, so this works whether or not the failed
    // extractions made the copy. From here on each step adds just the file the last message asked
    // for, which fixes the order of the checks: copy, relink list, index, original IND.
    std::filesystem::remove(dir.File("NEW-HEDGE.IND"));
    EXPECT_EQ(RebuildArc("LEVELS.ARC").message, "Code 401 - Error Opening " + dir.File("NEW-HEDGE.IND"));
    dir.Write("NEW-HEDGE.IND", "");
    EXPECT_EQ(RebuildArc("LEVELS.ARC").message, "Code 402 - Error Opening " + dir.File("LEVELS.ARC-relink-LBA.TXT"));
    dir.Write("LEVELS.ARC-relink-LBA.TXT", "00000000|00000004|000000D0|file000000.dat\r\n");
    EXPECT_EQ(RebuildArc("LEVELS.ARC").message, "Code 404- Error Opening " + dir.File("LEVELS.ARC.tqx"));
    // Twelve bytes are the length of one index entry, matching the single line in the relink list.
    dir.Write("LEVELS.ARC.tqx", std::string(12, '\0'));
    dir.Write("NEW-GONE.IND", "");
    EXPECT_EQ(plugin.RebuildLba(d, "LEVELS.ARC", d, "GONE.IND").message,
              "Code 405- Error Opening " + dir.File("GONE.IND"));
    EXPECT_EQ(dir.Read("NEW-HEDGE.IND"), "") << "no failed rebuild touched the copy";

    // The position 0x00FFFFF0 is over 16 million, far past the end of the IND, so patching there
    // has to be refused.
    dir.Write("LEVELS.ARC-relink-LBA.TXT", "00000000|00000004|00FFFFF0|file000000.dat\r\n");
    EXPECT_EQ(RebuildArc("LEVELS.ARC").message.rfind("Code 402p - ", 0), 0u) << "a place outside the IND file";

    // The list and index names come from the big file's name, so both are made for HEDGE.IND to
    // get past the earlier checks.
    dir.Write("HEDGE.IND-relink-LBA.TXT", "00000000|00000004|000000C8|file000000.dat\r\n");
    dir.Write("HEDGE.IND.tqx", std::string(12, '\0'));
    EXPECT_EQ(plugin.RebuildLba(d, "HEDGE.IND", d, "HEDGE.IND").message,
              "Code 405s - Error!!! the big file and the table file are the same file " + dir.File("HEDGE.IND"));
}

TEST_F(HedgeIndArc, CutIndFilesNeverCrash)
{
    const std::string valid = fixture::HedgeInd({{"LEVELS", {{0, 4}, {0, 5}}}});
    dir.Write("LEVELS.ARC", "data");
    // With two LEVELS records the name starts at 184, the count at 192, the unused words at 196
    // and the records at 204, ending at 220. The cuts fall before and inside the name, right after
    // the count, inside the words and inside a record; 219 lacks just the last byte.
    for (std::size_t size : {0ul, 100ul, 188ul, 196ul, 200ul, 210ul, 219ul}) {
        dir.Write("HEDGE.IND", valid.substr(0, size));
        const auto result = ExtractArc("LEVELS.ARC");
        EXPECT_TRUE(result.called);
        EXPECT_TRUE(result.failed) << size;
        EXPECT_EQ(result.message.rfind("Code ", 0), 0u) << result.message;
    }
}

TEST_F(HedgeIndArc, RoundTripThroughTheFourSteps)
{
    // The lengths 3000 and 5000 are no multiples of 2048, so entries are followed by padding that
    // must not end up in the extracted data.
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "TIM2bb", std::string(5000, 'c')};
    const auto levels = fixture::HedgeArc(payloads);
    dir.Write("HEDGE.IND", fixture::HedgeInd({{"LEVELS", levels.records}, {"MOVIES", {{0, 1}}}}));
    dir.Write("LEVELS.ARC", levels.arc);
    // The helper returns text, and an empty one is the pass, so a mismatch shows its description
    // in the test output.
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "LEVELS.ARC", "HEDGE.IND", payloads), "");
}
