#include "ArcFixture.h"
#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using fixture::ArcRecord;
using fixture::MakeArc;

// googletest builds a new fixture object for each TEST_F, so the tests share no folder or archive,
// and their order does not matter.
class CabelasArc : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("cabelas-arc")};
    kit::ScratchFolder dir;
    fixture::SampleArc sample;

    // NEW- as Rebuild File leaves it: the entries up to the old directory.
    std::string EntriesOf(const std::string& archive) const
    {
        // Five sectors: the blank first one, entry A in 1, a gap in 2, the stored entry in 3 and
        // entry C in 4. The third record claims two sectors, but its stream is shorter than one,
        // so the directory starts at sector 5.
        return archive.substr(0, 3 * 2048 + 2 * 2048);
    }
};

// Builds one expected list line. The position is that of the record's sector word, the first of
// the four words a rebuild rewrites, so record 1 at 0x40 gives 0x44: its 4-byte tag comes first.
std::string Line(std::uint32_t start, std::uint32_t size, std::uint32_t pos, std::uint32_t fourth, std::uint32_t mark,
                 const std::string& name)
{
    // Five columns of eight digits and a bar take 45 characters and a NUL. The name is joined on
    // afterwards, so its length cannot overrun the buffer.
    char line[64];
    std::snprintf(line, sizeof line, "%08X|%08X|%08X|%08X|%08X|", start, size, pos, fourth, mark);
    return line + name + "\r\n";
}

using kit::Le32;

// The directory NEW- ends with: the stream from endOfEntries, inflated.
std::string AppendedDirectory(const std::string& rebuilt, std::size_t endOfEntries, std::size_t directorySize)
{
    // The bytes handed over run on past the stream into the marker and the padding; zlib stops at
    // the stream's own end. directorySize is an upper bound: a larger value is cut to the real
    // length, a smaller one makes Inflated return its error text.
    return fixture::Inflated(rebuilt.substr(endOfEntries), directorySize);
}

} // namespace

TEST_F(CabelasArc, ExportValues)
{
    // The padding equals the 2048-byte sector, and "-LIB.TXT" is the suffix the other tests read
    // the lists under.
    kit::ExpectExports(plugin, {.fileId = "psp Cabalas African Safari DATA *.ARC",
                                .open1 = "ARC File(*.ARC)|*.ARC|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"-1", "MODE1", "ZENB", "No Header", "-LIB.TXT", "", ""}});
}

TEST_F(CabelasArc, ListsTheInflatedDirectoryAndKeepsIt)
{
    dir.Write("DATA.ARC", sample.Bytes());
    const auto result = plugin.ExtractLba(dir.Path(), "DATA.ARC");
    ASSERT_FALSE(result.failed) << result.message;
    // Starts are sector x 2048, so sector 3 gives 0x1800. The '!' in the first name comes out as
    // 'A'. Record 0 has a 36-byte name field after its 28 bytes of words, which puts record 1 at
    // 0x40; record 2 follows at 0x66 and is listed with 0x6A.
    EXPECT_EQ(dir.Read("DATA.ARC-LIB.TXT"),
              Line(0x800, static_cast<std::uint32_t>(sample.zlibA.size()), 4, 0x7000, 1, "ITEMA01.DAT") +
                  Line(0x1800, 100, 0x44, 0xFFFFFFFE, 0, "snd\\b.at3") +
                  Line(0x2000, static_cast<std::uint32_t>(sample.zlibC.size()), 0x6A, 1234, 1, "FILELIST.TXT"));
    // The .tqx holds 12 bytes per entry.
    EXPECT_EQ(dir.Read("DATA.ARC.tqx").size(), 3u * 12);
    EXPECT_TRUE(dir.Read("DATA.ARC.zdf") == sample.Directory());
}

TEST_F(CabelasArc, NameFieldsBoundTheName)
{
    // The first name has no NUL inside its field: it ends with the field. A
    // record without a name gets one, so it can be extracted.
    const std::string directory = fixture::ArcDirectory(
        {{1, 1, 0, 4, 0, "abcdefgh", "data", 4}, {2, 1, 0, 4, 0, "next"}, {3, 1, 0, 4, 0, ""}});
    // No entry data is written, so the archive is two sectors long and the second and third
    // records start at or past its end. Listing works from the directory alone.
    dir.Write("NAMES.ARC", fixture::MakeArcWithStream({}, fixture::ZlibStream(directory)));
    const auto result = plugin.ExtractLba(dir.Path(), "NAMES.ARC");
    ASSERT_FALSE(result.failed) << result.message;
    // The cut name ends at byte 32, so the second record's sector word is at 0x24. Its name takes
    // five bytes, which puts the third record at 0x41 and its sector word at 0x45. The invented
    // name carries the record's index counted from 0.
    EXPECT_EQ(dir.Read("NAMES.ARC-LIB.TXT"), Line(0x800, 4, 4, 0, 0, "abcd") + Line(0x1000, 4, 0x24, 0, 0, "next") +
                                              Line(0x1800, 4, 0x45, 0, 0, "file000002.dat"));
}

// Many times the stream's chunk, inflated and deflated again whole.
TEST_F(CabelasArc, LargeDirectoryRoundTrips)
{
    std::vector<ArcRecord> records;
    // A record is 28 bytes of words and a 20-byte name field, so the directory inflates to 6000 x
    // 48 = 288000 bytes.
    for (std::uint32_t i = 0; i < 6000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dir%02u\\file%05u.bin", i % 7, i);
        records.push_back({1 + i, 1, i, 16, 0, name});
    }
    dir.Write("BIG.ARC", MakeArc(records));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BIG.ARC").failed);
    EXPECT_TRUE(dir.Read("BIG.ARC.zdf") == fixture::ArcDirectory(records));
    EXPECT_EQ(dir.Read("BIG.ARC.tqx").size(), 6000u * 12);

    // Sector 0 is blank and the entries take sectors 1 to 6000, so the entries end at 6001
    // sectors. A shorter file would be refused as ending before them.
    dir.Write("NEW-BIG.ARC", std::string(6001 * 2048, '\0'));
    // The list goes back unchanged, and 16 bytes still round up to one sector, so patching must
    // reproduce the directory exactly.
    dir.Write("BIG.ARC-relink-LIB.TXT", dir.Read("BIG.ARC-LIB.TXT"));
    const auto result = plugin.RebuildLba(dir.Path(), "BIG.ARC");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_TRUE(AppendedDirectory(dir.Read("NEW-BIG.ARC"), 6001 * 2048, 1 << 20) == fixture::ArcDirectory(records));
}

// A 78 9C at a 16-byte step inside the directory's own stream is passed over.
TEST_F(CabelasArc, FalseZlibHeaderInsideTheStreamIsNotTaken)
{
    // Record 0's name ends with its NUL at byte 39 and the field runs to byte 63, so bytes 41 and
    // 42 can change without altering the list.
    std::string directory = sample.Directory();
    // Stored blocks put directory byte d at stream offset 7 + d: byte 41 lies
    // a multiple of 16 before the end. It is in record 0's name field, past its NUL.
    directory[41] = '\x78';
    directory[42] = '\x9C';
    // Level 0 stores the bytes uncompressed, which is what keeps the planted pair readable in the
    // stream. It lands at stream offset 7 + 41 = 48. The stream starts on a sector and is padded
    // to one, so that is 2048 - 48 = 2000 = 125 x 16 bytes before the end.
    std::string stream = fixture::ZlibStream(directory, 0);
    stream[1] = '\x9C';  // the header the search looks for; zlib reads it the same
    dir.Write("DATA.ARC", fixture::MakeArcWithStream(sample.Records(), stream));
    const auto result = plugin.ExtractLba(dir.Path(), "DATA.ARC");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_TRUE(dir.Read("DATA.ARC.zdf") == directory);
    EXPECT_EQ(dir.Read("DATA.ARC.tqx").size(), 3u * 12);
}

TEST_F(CabelasArc, DirectoriesThatCannotBeFoundOrReadEndInAnError)
{
    const std::string valid = sample.Bytes();
    const std::string stream = fixture::ZlibStream(sample.Directory());
    // The cut stream keeps exactly 16 bytes, so its header is still found at a 16-byte step and
    // the failure comes from inflating. The last case inflates well and fails only on the
    // directory's first four bytes.
    const struct {
        const char* what;
        std::string bytes, message;
    } cases[] = {
        {"no zlib header at a 16-byte step", std::string(4096, '\0'),
         "Code 105d - Error!!! no directory in " + dir.File("BAD.ARC") +
             ": no zlib stream (78 9C) starts a multiple of 16 bytes before its end"},
        {"empty file", "",
         "Code 105d - Error!!! no directory in " + dir.File("BAD.ARC") +
             ": no zlib stream (78 9C) starts a multiple of 16 bytes before its end"},
        {"stream cut short", valid.substr(0, 5 * 2048 + 16), "zlib 1.2.3 : invalid or incomplete deflate data [-3]\n"},
        {"not ARCH", fixture::MakeArcWithStream({}, fixture::ZlibStream("ARCX" + std::string(40, '\0'))),
         "Code 105a - invalid file header " + dir.File("BAD.ARC.zdf")},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.ARC", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.ARC");
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_FALSE(dir.Exists("BAD.ARC-LIB.TXT")) << c.what;
        EXPECT_FALSE(dir.Exists("BAD.ARC.zdf")) << c.what;
    }
}

TEST_F(CabelasArc, DamagedDirectoriesEndInAnError)
{
    const std::string valid = sample.Directory();
    std::string hugeName = valid;
    // Byte 24 is record 0's name field length, the last word before the name.
    hugeName.replace(24, 4, Le32(0x7FFFFFF0));
    std::string hugeSector = valid;
    // Byte 4 is record 0's sector. 0x00400000 x 2048 is 8 GiB, which a 32-bit start cannot hold;
    // 0x001FFFFF is the last sector that fits.
    hugeSector.replace(4, 4, Le32(0x00400000));
    // The first case cuts record 1 after its tag and four words, so the mark and the name length
    // are gone.
    const struct {
        const char* what;
        std::string directory, message;
    } cases[] = {
        {"record cut short", valid.substr(0, 0x40 + 20), "Code 101t - Error!!! damaged or truncated file "},
        {"name field past the end", hugeName, "Code 101t - Error!!! damaged or truncated file "},
        {"start beyond 4 GiB", hugeSector, "Code 101o - Error!!! the start of entry 0 of "},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.ARC", fixture::MakeArcWithStream({}, fixture::ZlibStream(c.directory)));
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.ARC");
        // rfind from position 0 tests for a prefix, because the message goes on after the path.
        EXPECT_EQ(result.message.rfind(c.message + dir.File("BAD.ARC.zdf"), 0), 0u) << c.what << ": " << result.message;
        EXPECT_FALSE(dir.Exists("BAD.ARC.zdf")) << c.what;
    }
}

TEST_F(CabelasArc, RebuildPatchesTheDirectoryAndAppendsIt)
{
    const std::string original = sample.Bytes();
    dir.Write("DATA.ARC", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.ARC").failed);
    // The stored entry moves to sector 5 with 200 bytes; the third grows to 3 sectors.
    std::string entries = EntriesOf(original);
    // Nine sectors are where the relinked entries end: 0x3000 + 0x1001 rounds up to 0x4800. The
    // directory has to be appended there.
    entries.resize(9 * 2048);
    dir.Write("NEW-DATA.ARC", entries);
    dir.Write("DATA.ARC-relink-LIB.TXT",
              Line(0x800, static_cast<std::uint32_t>(sample.zlibA.size()), 4, 0x7000, 1, "ITEMA01.DAT") +
                  Line(0x2800, 200, 0x44, 0xFFFFFFFE, 0, "snd\\b.at3") +
                  Line(0x3000, 0x1001, 0x6A, 1234, 1, "FILELIST.TXT"));

    std::string expected = sample.Directory();
    // Sixteen bytes are replaced from the listed position: sector, sector count, fourth word and
    // size. 0x2800 / 2048 is sector 5, and 200 bytes need one sector. For the third entry 0x1001
    // is one byte over two sectors, so it counts three.
    expected.replace(0x44, 16, Le32(5) + Le32(1) + Le32(0xFFFFFFFE) + Le32(200));
    expected.replace(0x6A, 16, Le32(6) + Le32(3) + Le32(1234) + Le32(0x1001));
    std::string firstRun;
    // On the second run NEW- already ends with a directory. The entries' end must come from the
    // relink list and not from the file's length, or a second directory would pile up behind the
    // first.
    for (int run = 0; run < 2; ++run) {
        const auto result = plugin.RebuildLba(dir.Path(), "DATA.ARC");
        ASSERT_FALSE(result.failed) << "run " << run << ": " << result.message;

        const std::string rebuilt = dir.Read("NEW-DATA.ARC");
        EXPECT_EQ(rebuilt.size() % 2048, 0u);
        EXPECT_TRUE(rebuilt.substr(0, 9 * 2048) == entries) << "the entries stay as Rebuild File wrote them";
        EXPECT_EQ(rebuilt.substr(9 * 2048, 2), "\x78\x9C");
        EXPECT_TRUE(AppendedDirectory(rebuilt, 9 * 2048, expected.size()) == expected);
        // An 11-byte marker follows the stream, and only zeros may follow that up to the sector's
        // end.
        const std::size_t streamEnd = rebuilt.find("KELVO-ZDIR!", 9 * 2048);
        ASSERT_NE(streamEnd, std::string::npos);
        EXPECT_EQ(rebuilt.find_first_not_of('\0', streamEnd + 11), std::string::npos);
        if (run == 0)
            firstRun = rebuilt;
        else
            EXPECT_TRUE(rebuilt == firstRun) << "a second run replaces the directory it appended";
    }
    // The numbers are the fourth words read as signed: 0x7000 is 28672 and 0xFFFFFFFE is -2. The
    // entry named FILELIST.TXT gets 0 although its own word is 1234. Backslashes turn into slashes
    // here.
    EXPECT_EQ(dir.Read("FILELIST.TXT"), "ITEMA01.DAT 28672\r\nsnd/b.at3 -2\r\nFILELIST.TXT 0\r\n");
    EXPECT_TRUE(dir.Read("DATA.ARC.zdf") == sample.Directory()) << "the listing's directory stays unpatched";
    EXPECT_FALSE(dir.Exists("NEW-DATA.ARC.zdf"));

    // The rebuilt archive lists again with the new values.
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "NEW-DATA.ARC").failed);
    EXPECT_EQ(dir.Read("NEW-DATA.ARC-LIB.TXT"),
              Line(0x800, static_cast<std::uint32_t>(sample.zlibA.size()), 4, 0x7000, 1, "ITEMA01.DAT") +
                  Line(0x2800, 200, 0x44, 0xFFFFFFFE, 0, "snd\\b.at3") +
                  Line(0x3000, 0x1001, 0x6A, 1234, 1, "FILELIST.TXT"));
}

TEST_F(CabelasArc, Failures)
{
    const std::string& d = dir.Path();
    const std::string original = sample.Bytes();
    dir.Write("DATA.ARC", original);
    // The inputs are supplied one at a time from here on, so each message also fixes the order in
    // which a rebuild opens them: NEW-, relink list, .zdf, .tqx.
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.ARC").message, "Code 101 - Error Opening " + dir.File("MISSING.ARC"));

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.ARC").message, "Code 401 - Error Opening " + dir.File("NEW-DATA.ARC"));
    const std::string entries = EntriesOf(original);
    dir.Write("NEW-DATA.ARC", entries);
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.ARC").message, "Code 402 - Error Opening " + dir.File("DATA.ARC-relink-LIB.TXT"));
    dir.Write("DATA.ARC-relink-LIB.TXT", Line(0x1800, 100, 0x44, 0, 0, "snd\\b.at3"));
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.ARC").message, "Code 403 - Error Opening " + dir.File("DATA.ARC.zdf"));
    dir.Write("DATA.ARC.zdf", sample.Directory());
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.ARC").message, "Code 404- Error Opening " + dir.File("DATA.ARC.tqx"));
    // Three entries at 12 bytes each, the size a real listing would leave for this archive.
    dir.Write("DATA.ARC.tqx", std::string(36, 'T'));

    // The lines differ from a valid one in a single respect. Position 0x1000 lies past the
    // 143-byte directory, 0x1801 is one byte off sector 3, and 0x1800 + 0x5000 = 0x6800 lies past
    // NEW-'s five sectors, which end at 0x2800.
    const struct {
        const char* what;
        std::string relink, message;
    } lines[] = {
        {"line without its fifth column", "00001800|00000064|00000044|00000000|x",
         "Code 402x - Error!!! line 1 of " + dir.File("DATA.ARC-relink-LIB.TXT") +
             " is not a list line: the line is shorter than its 5 columns"},
        {"position outside the directory", Line(0x1800, 100, 0x1000, 0, 0, "x"),
         "Code 402p - Error!!! the position 00001000 of line 1 of " + dir.File("DATA.ARC-relink-LIB.TXT") +
             " lies outside " + dir.File("NEW-DATA.ARC.zdf")},
        {"start off a sector", Line(0x1801, 100, 0x44, 0, 0, "x"), "Code 408s - Error!!! the start 00001801 of line 1"},
        {"entries past the end of NEW-", Line(0x1800, 0x5000, 0x44, 0, 0, "x"),
         "Code 401s - Error!!! " + dir.File("NEW-DATA.ARC") +
             " ends before the entries its relink list places; run Rebuild File again"},
    };
    for (const auto& c : lines) {
        dir.Write("DATA.ARC-relink-LIB.TXT", c.relink + "\r\n");
        const std::string message = plugin.RebuildLba(d, "DATA.ARC").message;
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.what << ": " << message;
        EXPECT_TRUE(dir.Read("NEW-DATA.ARC") == entries) << c.what << ": a failed rebuild writes nothing";
    }
    EXPECT_FALSE(dir.Exists("FILELIST.TXT"));
    EXPECT_FALSE(dir.Exists("NEW-DATA.ARC.zdf"));
}

TEST_F(CabelasArc, RoundTripThroughTheFourSteps)
{
    dir.Write("DATA.ARC", sample.Bytes());
    // The expected contents are the plain texts, since entries with the mark extract inflated; the
    // stored one comes out as it is.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "DATA.ARC", "", {sample.plainA, sample.stored, sample.plainC}},
        [](const std::string& folder) {
            // A zlib entry and a plain one both grow past their sectors.
            std::ofstream(folder + "ITEMA01.DAT", std::ios::binary | std::ios::app) << fixture::ArcText(200, 5);
            std::ofstream(folder + "snd/b.at3", std::ios::binary | std::ios::app) << std::string(5000, 'g');
        });
    EXPECT_EQ(problem, "");
}

// A zlib entry that holds nothing, and one stored as nothing under the mark,
// both extract empty and go back as a stream of nothing, which lists and
// extracts empty again.
TEST_F(CabelasArc, EmptyZlibEntriesRoundTripEmpty)
{
    auto records = sample.Records();
    const std::string emptyStream = fixture::ZlibStream("");
    records.push_back({6, 1, 5, static_cast<std::uint32_t>(emptyStream.size()), 1, "EMPTY.DAT", emptyStream});
    // No sectors, no size and no data, but the mark is set. Its sector 7 is where the directory
    // itself begins, so reading even one byte there would give directory data.
    records.push_back({7, 0, 6, 0, 1, "NOTHING.DAT"});
    dir.Write("DATA.ARC", MakeArc(records));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "DATA.ARC", "", {sample.plainA, sample.stored, sample.plainC, "", ""}},
        [](const std::string&) {});
    ASSERT_EQ(problem, "");
    EXPECT_EQ(dir.Read("@NEW-DATA.ARC/EMPTY.DAT"), "");
    EXPECT_EQ(dir.Read("@NEW-DATA.ARC/NOTHING.DAT"), "");
    const auto relinked = kit::ReadList(dir.File("DATA.ARC-relink-LIB.TXT"), 5);
    ASSERT_EQ(relinked.size(), 5u);
    // Both entries come back with the size of an empty zlib stream, including the one that had
    // size 0 before.
    for (std::size_t i = 3; i < 5; ++i)
        EXPECT_EQ(relinked[i].fileSize, emptyStream.size()) << relinked[i].fileName;
}
