/*
 * Checks the mc3-dat plugin on archives with 6-bit packed names and entries that may be deflated.
 * Its list goes to -LIB.TXT and has two columns more than a plain one: the unpacked size and a
 * mark that is 0xFFFF for deflated entries. An entry counts as deflated when its plain and stored
 * sizes differ, so a rebuild has to keep the two equal for entries stored as they are. The name
 * tests go through ListedNames, the others compare lists built with Line.
 */
#include "DaveFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using fixture::DaveRecord;
using fixture::MakeDave;
using fixture::PackName;

class Mc3Dat : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("mc3-dat")};
    kit::ScratchFolder dir;
    fixture::SampleDave sample;

    // The names listed for records whose data lies in table order.
    std::vector<std::string> ListedNames(std::vector<DaveRecord> records)
    {
        // Rising starts keep the data-sorted list in table order, so names can be compared by
        // index. A record with both sizes 0 would not be listed, hence the 1; sizes set by the
        // caller stay.
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].start = 0x1000 + 0x800 * static_cast<std::uint32_t>(i);
            if (records[i].plain == 0 && records[i].stored == 0)
                records[i].plain = records[i].stored = 1;
        }
        // No entry data is written and the starts lie at or past the end of the file, which is
        // enough for listing.
        dir.Write("NAMES.DAT", MakeDave(records));
        const auto result = plugin.ExtractLba(dir.Path(), "NAMES.DAT");
        // An ASSERT macro returns without a value on failure, so it cannot stand in a function
        // that returns a vector.
        EXPECT_FALSE(result.failed) << result.message;
        std::vector<std::string> names;
        const std::string list = dir.Read("NAMES.DAT-LIB.TXT");
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = list.find("\r\n", at);
            // Five columns of eight hex digits, each with its bar, take 45 characters; the rest of
            // the line up to CR LF is the name.
            names.push_back(list.substr(at + 45, end - at - 45));
            at = end + 2;
        }
        return names;
    }
};

// The stored size comes second and the plain size fourth, while the archive's record holds start,
// plain size, stored size.
std::string Line(std::uint32_t start, std::uint32_t size, std::uint32_t pos, std::uint32_t plain, std::uint32_t mark,
                 const std::string& name)
{
    // The columns need 45 characters and a NUL. The name is added outside the buffer, so its
    // length does not matter here.
    char line[64];
    std::snprintf(line, sizeof line, "%08X|%08X|%08X|%08X|%08X|", start, size, pos, plain, mark);
    return line + name + "\r\n";
}

using kit::Le32;

} // namespace

TEST_F(Mc3Dat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 PSP Midnight Club 3 |*.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"-1", "MODE2", "ZENC", "Dave Header", "-LIB.TXT", "", ""}});
}

TEST_F(Mc3Dat, ListsInDataOrderWithPlainSizeAndDeflateMark)
{
    dir.Write("GAME.DAT", sample.Bytes());
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.DAT");
    ASSERT_FALSE(result.failed) << result.message;
    // The position points to a record's start field, 4 bytes into its 16 from 0x800: 0x804, 0x814,
    // 0x824. wheel.bin is packed without its folder and takes the first 5 characters, "cars/",
    // from the record before it.
    EXPECT_EQ(dir.Read("GAME.DAT-LIB.TXT"),
              Line(0x1000, 4, 0x824, 4, 0, "snd\\a b.vag") + Line(0x2000, 3000, 0x814, 3000, 0, "cars\\wheel.bin") +
                  Line(0x3000, static_cast<std::uint32_t>(sample.deflated.size()), 0x804,
                       static_cast<std::uint32_t>(sample.plainText.size()), 0xFFFF, "cars\\car.dat"));
    EXPECT_EQ(dir.Read("GAME.DAT.tqx").size(), 3u * 12);
    EXPECT_FALSE(dir.Exists("GAME.DAT-LBA.TXT"));
}

TEST_F(Mc3Dat, EqualOffsetsKeepTableOrderAndEitherLargerSizeIsDeflated)
{
    // Records a and c share a start and stay in table order behind b. Plain 10 with stored 4, 4
    // with 10, and 0 with 7 all get the mark, since only a difference counts; d has both sizes 0
    // and is left out.
    dir.Write("ORDER.DAT", MakeDave({{PackName("a"), 0x1800, 10, 4},
                                     {PackName("b"), 0x1000, 4, 10},
                                     {PackName("c"), 0x1800, 0, 7},
                                     {PackName("d"), 0x2000, 0, 0}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ORDER.DAT").failed);
    EXPECT_EQ(dir.Read("ORDER.DAT-LIB.TXT"), Line(0x1000, 10, 0x814, 4, 0xFFFF, "b") +
                                                 Line(0x1800, 4, 0x804, 10, 0xFFFF, "a") +
                                                 Line(0x1800, 7, 0x824, 0, 0xFFFF, "c"));
}

TEST_F(Mc3Dat, DecodesPackedNames)
{
    // Codes are packed from the lowest bit up: a is 21 and b is 22, and 21 + 22 * 64 = 0x595 gives
    // the bytes 95 05. Two bytes hold only two whole codes, so that name ends with its bytes and
    // needs no end mark. A first code from 56 opens a prefix: 57 and 33 mean 1 + 8 * 1 = 9
    // characters, cut to the 2 that "ab" has. In 57, 0, 22 the second code is an end mark, so the
    // name is made from the record's index. Past the first place, 63 is no prefix mark.
    const struct {
        const char* what;
        std::vector<DaveRecord> records;
        std::vector<std::string> names;
    } cases[] = {
        {"three bytes", {{std::string("\x95\x05\x00", 3)}}, {"ab"}},
        {"two complete groups", {{"\x95\x05"}}, {"ab"}},
        {"a blank stays, '/' turns", {{PackName("x/a b.c")}}, {"x\\a b.c"}},
        {"prefix longer than the name before", {{PackName("ab")}, {PackName("c", 9)}}, {"ab", "abc"}},
        {"prefix of 0", {{PackName("ab")}, {PackName("c", 0)}}, {"ab", "c"}},
        {"prefix ended by its second group: no name, made up",
         {{PackName("ab")}, {fixture::PackCodes({57, 0, 22})}},
         {"ab", "file000001.dat"}},
        {"one name offset for three records",
         {{PackName("cars/car.dat")}, {""}, {""}},
         {"cars\\car.dat", "cars\\car_0001.dat", "cars\\car_0002.dat"}},
        {"a prefix takes the raw name, without '\\' or repeat number",
         {{PackName("d/e.x")}, {""}, {PackName("f", 3)}},
         {"d\\e.x", "d\\e_0001.x", "d\\ef"}},
        {"codes 48 to 63 add nothing", {{fixture::PackCodes({21, 50, 22, 63, 0})}}, {"ab"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListedNames(c.records), c.names) << c.what;
}

TEST_F(Mc3Dat, UnlistedRecordsStillNameTheNextOnes)
{
    // Record 0 has no size and is not listed, yet it still counts as the first use of its name, so
    // the repeat becomes _0001. The third record's prefix of 2 takes "z/" from the same name.
    dir.Write("SKIP.DAT", MakeDave({{PackName("z/q.dat"), 0x1000, 0, 0}, {"", 0x1800, 2, 2}, {PackName("r", 2), 0x2000, 3, 3}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SKIP.DAT").failed);
    EXPECT_EQ(dir.Read("SKIP.DAT-LIB.TXT"), Line(0x1800, 2, 0x814, 2, 0, "z\\q_0001.dat") + Line(0x2000, 3, 0x824, 3, 0, "z\\r"));
}

TEST_F(Mc3Dat, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.DAT", MakeDave({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.DAT").failed);
    EXPECT_EQ(dir.Read("EMPTY.DAT-LIB.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.DAT.tqx"), "");
}

TEST_F(Mc3Dat, RebuildWritesStartPlainAndStoredSize)
{
    // The names lie right behind the three records, at 0x830.
    const std::string original = sample.Bytes();
    // The stored entry grew: its plain size must follow, or it would read as deflated.
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.DAT", original,
                                                  Line(0x1000, 4, 0x824, 4, 0, "snd\\a b.vag") +
                                                      Line(0x2000, 5000, 0x814, 3000, 0, "cars\\wheel.bin") +
                                                      Line(0x3800, 0x345, 0x804, 0x1234, 0xFFFF, "cars\\car.dat") +
                                                      Line(0x9000, 9, 0x834, 9, 0, "beyond the index")}));
    // The last relink line points to 0x834, where a fourth record's start would be. It has to be
    // ignored, because writing there would overwrite packed names.
    std::string expected = original;
    // The line still gives the old plain size 3000 with mark 0, so 5000 is written to both size
    // fields.
    expected.replace(0x814, 12, Le32(0x2000) + Le32(5000) + Le32(5000));
    // With the mark set, the line's two sizes are kept apart: plain 0x1234 first, then stored
    // 0x345.
    expected.replace(0x804, 12, Le32(0x3800) + Le32(0x1234) + Le32(0x345));
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == expected);
}

TEST_F(Mc3Dat, Failures)
{
    const std::string& d = dir.Path();
    dir.Write("GAME.DAT", sample.Bytes());
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.DAT").message, "Code 101 - Error Opening " + dir.File("MISSING.DAT"));
    // Only the fourth letter of the magic is wrong, and the refusal must come before any output
    // file is made.
    dir.Write("BAD.DAT", "Dav!" + sample.Bytes().substr(4));
    EXPECT_EQ(plugin.ExtractLba(d, "BAD.DAT").message, "Code 101a - invalid file header " + dir.File("BAD.DAT"));
    EXPECT_FALSE(dir.Exists("BAD.DAT-LIB.TXT"));
    EXPECT_FALSE(dir.Exists("BAD.DAT.tqx"));

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    // From here each call finds one more of its files in place, which fixes the order in which a
    // rebuild opens them: new archive, relink list, .tqx.
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 401 - Error Opening " + dir.File("NEW-GAME.DAT"));
    dir.Write("NEW-GAME.DAT", sample.Bytes());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 402 - Error Opening " + dir.File("GAME.DAT-relink-LIB.TXT"));
    dir.Write("GAME.DAT-relink-LIB.TXT", Line(0x1000, 4, 0x824, 4, 0, "x"));
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.DAT").message, "Code 404- Error Opening " + dir.File("GAME.DAT.tqx"));
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == sample.Bytes()) << "a failed rebuild writes nothing";

    // An entry placed inside the names would overwrite them in the rebuilt file.
    dir.Write("GAME.DAT.tqx", std::string(12, 'T'));
    // 0x800 is where the record table itself starts, so this entry would cover the records as well
    // as the names.
    dir.Write("GAME.DAT-relink-LIB.TXT", Line(0x800, 4, 0x824, 4, 0, "x"));
    const std::string inNames = plugin.RebuildLba(d, "GAME.DAT").message;
    EXPECT_EQ(inNames.rfind("Code 408d - Error!!! the directory of " + dir.File("NEW-GAME.DAT") + " reaches to ", 0), 0u)
        << inNames;
    EXPECT_NE(inNames.find(", past the first entry at 00000800 (line 1 of "), std::string::npos) << inNames;
    EXPECT_TRUE(dir.Read("NEW-GAME.DAT") == sample.Bytes());
}

TEST_F(Mc3Dat, HostileArchivesEndInAnErrorOrAName)
{
    const std::string valid = sample.Bytes();
    std::string hugeCount = valid;
    hugeCount.replace(4, 4, Le32(0x7FFFFFFF));
    // The table needs 3 * 16 bytes from 0x800. The cut at 100 loses it whole, along with the word
    // at 2032; the cut at 0x820 loses only the last record.
    for (const std::string& bytes : {hugeCount, valid.substr(0, 100), valid.substr(0, 0x820)}) {
        dir.Write("BAD.DAT", bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.DAT");
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.DAT"), 0), 0u)
            << result.message;
    }
    // Names past the end and lengths that wrap are read only as far as the file goes.
    std::string namesOutside = valid;
    // The word at 8 counts from 2048, so the name area would start at 0xFFFFF800, far past the end
    // of the file.
    namesOutside.replace(8, 4, Le32(0xFFFFF000));
    std::string wrappedLength = valid;
    // A name ends where the record before it has its offset, and record 0's ends at the word at
    // 2032. Record 0's offset is 18, so an end of 1 makes its length wrap below zero; the offset
    // set in record 1 does the same to its own length and makes record 2's huge.
    wrappedLength.replace(2032, 4, Le32(1));
    wrappedLength.replace(0x810, 4, Le32(0xFFFFFFF0));
    for (const std::string& bytes : {namesOutside, wrappedLength}) {
        dir.Write("ODD.DAT", bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "ODD.DAT");
        EXPECT_FALSE(result.failed) << result.message;
        // Bad names alone do not drop entries: all three still get their 12 bytes.
        EXPECT_EQ(dir.Read("ODD.DAT.tqx").size(), 3u * 12);
    }
}

TEST_F(Mc3Dat, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.DAT", sample.Bytes());
    // The expected data is in data order, and the deflated entry is compared in its unpacked form.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.DAT", "", {sample.small, sample.stored, sample.plainText}},
        [](const std::string& folder) {
            // A stored entry and a deflated one both grow.
            std::ofstream(folder + "cars/wheel.bin", std::ios::binary | std::ios::app) << std::string(2500, 'w');
            std::ofstream(folder + "cars/car.dat", std::ios::binary | std::ios::app) << fixture::TextOf(40, 9);
        });
    EXPECT_EQ(problem, "");
    const std::string rebuilt = dir.Read("NEW-GAME.DAT");
    // Record 1 starts at 0x810, with its plain size at +8 and its stored size at +12; 3000 + 2500
    // = 5500 belongs in both.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 0x818), 5500u) << "the grown stored entry keeps plain size = stored size";
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 0x81C), 5500u);
    // For the deflated entry the plain size follows the longer text, whatever it deflates to.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 0x808), sample.plainText.size() + fixture::TextOf(40, 9).size());
}

// The program inflates a deflated entry into at most its recorded plain size.
TEST_F(Mc3Dat, InflationStopsAtThePlainSize)
{
    auto records = sample.Records();
    // The stream still unpacks to 2650 bytes, far more than the 100 now recorded. Listing does not
    // inflate, so it succeeds, and the mismatch shows only when the file is extracted.
    records[0].plain = 100;
    dir.Write("GAME.DAT", MakeDave(records, 0x3000));
    kit::StepRunner steps(plugin.Path(), dir.Path(), "GAME.DAT");
    ASSERT_EQ(steps.ExtractLba().after, AfterStep::Done);
    const ::StepResult extracted = steps.ExtractFile();
    EXPECT_EQ(extracted.after, AfterStep::Failed);
    EXPECT_EQ(extracted.message.str().rfind("Code 2108-inflate : ", 0), 0u) << extracted.message.str();
}
