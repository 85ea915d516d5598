/*
 * Runs the ps2pak-hshpk2 plugin on small files made in a scratch folder and compares the lists,
 * the rebuilt files and the exact error texts. The HSH file holds one text line per entry with
 * name, part, size and offset, and part 0 starts with a table whose record count has to agree with
 * those lines. Extract comes first in a folder, because it writes the list and the .tqx index.
 * Rebuild then reads the relink list and the index and patches NEW-PS2PAK_0.PK2, which a test
 * writes by hand or lets the StepRunner produce.
 */
#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "Ps2PakFixture.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace {

class Ps2PakHshPk2 : public kit::PairedPluginTest {
protected:
    // Names the pair that Extract() and Rebuild() work on when a test passes no name of its own,
    // so the files written to the folder must carry these names.
    Ps2PakHshPk2() : PairedPluginTest("ps2pak-hshpk2", "PS2PAK_0.PK2", "PS2PAK.HSH") {}

    // Varies only the PK2 name and keeps the HSH fixed, so a refusal can be put down to the name
    // of the part.
    kit::StepResult ExtractPart(const std::string& pk2)
    {
        return plugin.ExtractLba(dir.Path(), pk2, dir.Path(), "PS2PAK.HSH");
    }
};

// Builds the head of a part 0: the record count at byte 0, a zero at 4, the base at 8, then
// padding up to the base. The word at 4 is the one a rebuild fills with the end of the data. With
// base 0x40 the three words take 12 bytes and the padding 52.
std::string Pk2Head(std::uint32_t records, std::uint32_t base)
{
    kit::FixtureBytes head;
    head.U32LE(records).U32LE(0).U32LE(base).PadTo(base);
    return head.Bytes();
}

// Turns a listed name into a path below the scratch folder. The parameter is a copy, so replacing
// the backslashes leaves the caller's name as it was.
std::string PathOf(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Each item is a name, a part and the data. The items cover both parts, names with a blank inside
// and a name of one letter. None of the sizes 40, 300, 2, 20 and 33 is a multiple of 16, so no
// entry ends where an aligned one could start.
const std::vector<fixture::Ps2PakItem> kItems = {
    {"sys/boot.bin", 0, std::string(40, 'b')}, {"snd/a b.vag", 1, std::string(300, 'v')},
    {"x", 0, "xx"}, {"lvl/one map", 1, std::string(20, 'm')}, {"tail", 0, std::string(33, 't')}};

} // namespace

TEST_F(Ps2PakHshPk2, ExportValues)
{
    // The padding of 16 agrees with the starts in the relink lists below: an entry of 40 bytes at
    // 0x50 ends at 0x78, so the next one starts at 0x80.
    kit::ExpectExports(plugin, {.fileId = "PS2 Generic_DVC_SWE3_PS2PAK*.HSH|*.PK2",
                                .open1 = "PK2 File(*.PK2)|*.PK2|All files (*.*)|*.*|",
                                .open2 = "HSH File(*.HSH)|*.HSH|All files (*.*)|*.*|",
                                .padding = 16,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".pk2", ".hsh"}});
}

TEST_F(Ps2PakHshPk2, ListsEveryLineWithItsPartAndNumberAndMarksTheIndexMultiPart)
{
    std::string hsh;
    // HSH numbers are decimal while the list is hexadecimal: offset 0x100 is written here as 256
    // and has to come back as 00000100.
    for (int i = 0; i < 10; ++i)
        hsh += "f" + std::to_string(i) + " 0 1 " + std::to_string(0x100 + i) + "\r\n";
    // A bare line feed must end a line as well as CR LF does. The name holds a blank, so the three
    // numbers have to be split off from the right end of the line.
    hsh += "data/a b.bin 1 4096 16384\n";
    hsh += "last 0 2 3";  // no line feed
    dir.Write("PS2PAK.HSH", hsh);
    // The count of 12 is the ten f lines plus the two after them; any other count would be
    // refused.
    dir.Write("PS2PAK_0.PK2", Pk2Head(12, 0x40));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;

    // The 4 is the number of numeric columns that stand before the name in this list.
    const auto listed = kit::ReadList(dir.File("PS2PAK.HSH-LBA.TXT"), 4);
    ASSERT_EQ(listed.size(), 12u);
    const std::string list = dir.Read("PS2PAK.HSH-LBA.TXT");
    // The columns are start, size, line number and part. The line number counts from 0 and is
    // written in decimal digits: the eleventh line shows 00000010, not 0000000A. The name keeps
    // the blank that separated it from the part field. Finding the text at position 0 makes it the
    // start of the list.
    EXPECT_EQ(list.rfind("00000100|00000001|00000000|00000000|f0 \r\n", 0), 0u) << list;
    // The leading CR LF in the searched text ties the match to the start of a line.
    EXPECT_NE(list.find("\r\n00004000|00001000|00000010|00000001|data/a b.bin \r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("\r\n00000003|00000002|00000011|00000000|last \r\n"), std::string::npos) << list;

    // The index has 12 bytes for each of the 12 lines, 144 in all. Each record starts with the
    // base 0x40 taken from the PK2 head; the first one goes on with 1 and 2, the other eleven with
    // filler text.
    kit::FixtureBytes index;
    index.U32LE(0x40).U32LE(1).U32LE(2);
    for (int i = 1; i < 12; ++i)
        index.U32LE(0x40).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("PS2PAK.HSH.tqx"), index.Bytes());
}

TEST_F(Ps2PakHshPk2, OnlyTheFirstPartOpensTheArchive)
{
    dir.Write("PS2PAK.HSH", "a 0 1 64\n");
    // Letter case does not matter, and neither does text after the name, as in a copy ending in
    // .orig.
    for (const std::string pk2 : {"PS2PAK_0.PK2", "ps2pak_0.pk2", "PS2PAK_0.PK2.orig"}) {
        dir.Write(pk2, Pk2Head(1, 0x40));
        const auto result = ExtractPart(pk2);
        EXPECT_FALSE(result.failed) << pk2 << ": " << result.message;
    }
    // These hold the same valid head as the accepted ones, so the name alone decides: another part
    // number, text in front of the name, or no number. A rebuilt NEW-PS2PAK_0.PK2 therefore has to
    // be renamed before it can be listed.
    for (const std::string pk2 : {"PS2PAK_1.PK2", "NEW-PS2PAK_0.PK2", "PS2PAK.PK2"}) {
        dir.Write(pk2, Pk2Head(1, 0x40));
        EXPECT_EQ(ExtractPart(pk2).message, "Code 101a - invalid bigfile " + dir.File(pk2));
    }
}

TEST_F(Ps2PakHshPk2, LinesThatAreNotNamePartSizeOffsetAreRefused)
{
    dir.Write("PS2PAK_0.PK2", Pk2Head(1, 0x40));
    // The line number counts from 1. The cases cover a missing field, a part that is no number,
    // 4294967296 as the first value beyond 32 bits, an empty name, an empty line between two
    // others, a blank after the offset and a negative size.
    const struct {
        std::string hsh;
        int line;
    } cases[] = {
        {"a 0 1 2\nb 1 2\n", 2},          {"name x 2 3\n", 1},   {"name 1 2 4294967296\n", 1},
        {" 1 2 3\n", 1},                  {"a 0 1 2\n\nb 0 1 2\n", 2}, {"a 0 1 2 \n", 1},
        {"a 0 -1 2\n", 1},
    };
    for (const auto& c : cases) {
        dir.Write("PS2PAK.HSH", c.hsh);
        EXPECT_EQ(Extract().message, "Code 101l - Error!!! line " + std::to_string(c.line) + " of " +
                                         dir.File("PS2PAK.HSH") + " is not \"name part size offset\"")
            << c.hsh;
    }
    // Empty lines at the end are no lines.
    dir.Write("PS2PAK.HSH", "a 0 1 64\n\n\r\n");
    // The empty lines at the end are dropped before counting, so the one line left still matches
    // the one record of the head; offset 64 lists as 00000040.
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("PS2PAK.HSH-LBA.TXT"), "00000040|00000001|00000000|00000000|a \r\n");
    // An empty HSH is valid when the table holds no records either; the result is an empty list
    // and no error.
    dir.Write("PS2PAK.HSH", "");
    dir.Write("PS2PAK_0.PK2", Pk2Head(0, 0x40));  // a table of as many records as lines
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("PS2PAK.HSH-LBA.TXT"), "");
}

TEST_F(Ps2PakHshPk2, RebuildWritesANewHshForPartZeroAndPatchesItsTable)
{
    const auto files = fixture::Ps2Pak(kItems);
    dir.Write("PS2PAK.HSH", files.hsh);
    dir.Write("PS2PAK_0.PK2", files.parts[0]);
    ASSERT_FALSE(Extract().failed);
    // Plays the part of the file that the Rebuild File step makes: the original head, not yet
    // patched, and 200 filler bytes. The last entry listed below starts at 480, beyond the end of
    // this file, so the rebuild has to work from the list alone.
    const std::string pk2(files.base + 200, 'p');
    dir.Write("NEW-PS2PAK_0.PK2", files.parts[0].substr(0, files.base) + pk2.substr(files.base));
    const std::string before = dir.Read("NEW-PS2PAK_0.PK2");
    // The relink list lays the lines out anew; record i takes line i whatever its LbaPos says.
    dir.Write("PS2PAK.HSH-relink-LBA.TXT", "00000050|00000028|00000000|00000000|sys/boot.bin \r\n"
                                           "00000080|0000012C|00000001|00000001|snd/a b.vag \r\n"
                                           "000001B0|00000002|00000002|00000000|x \r\n"
                                           "000001C0|00000014|00000099|00000001|lvl/one map \r\n"
                                           "000001E0|00000021|00000004|00000000|tail \r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;

    // The hexadecimal starts and sizes return to decimal: 0x80 becomes 128 and 0x12C becomes 300.
    // The part field is 0 on every line, also for the two entries that came from part 1, since all
    // data now lies in the one rebuilt part.
    EXPECT_EQ(dir.Read("NEW-PS2PAK.HSH"), "sys/boot.bin 0 40 80\r\n"
                                          "snd/a b.vag 0 300 128\r\n"
                                          "x 0 2 432\r\n"
                                          "lvl/one map 0 20 448\r\n"
                                          "tail 0 33 480\r\n");
    std::string expected = before;
    // Overwrites four bytes with a little-endian word in the expected copy. The length stays the
    // same, so the final comparison also catches a file that grew or shrank.
    const auto put = [&expected](std::size_t at, std::uint32_t value) {
        kit::FixtureBytes word;
        word.U32LE(value);
        expected.replace(at, 4, word.Bytes());
    };
    const std::uint32_t starts[] = {0x50, 0x80, 0x1B0, 0x1C0, 0x1E0}, sizes[] = {40, 300, 2, 20, 33};
    // A record stores the size first and then the start counted from the base, not from the
    // beginning of the file. That is why the base is subtracted here while the HSH keeps the full
    // offset.
    for (std::size_t i = 0; i < 5; ++i) {
        put(fixture::Pk2RecordOffset(i), sizes[i]);
        put(fixture::Pk2RecordOffset(i) + 4, starts[i] - files.base);
    }
    // The end of the data is rounded up to a multiple of 4: the last entry ends at 480 + 33 = 513,
    // which gives 516.
    put(4, 0x1E0 + 33 + 3);
    // Pins the fixture's own record arithmetic to a fixed number, so a shift in that helper cannot
    // go unnoticed.
    EXPECT_EQ(fixture::Pk2RecordOffset(4), 64u);
    EXPECT_TRUE(dir.Read("NEW-PS2PAK_0.PK2") == expected) << "only the sizes, offsets and the end change";
}

TEST_F(Ps2PakHshPk2, RebuildRefusesBeforeWritingAnything)
{
    const auto files = fixture::Ps2Pak({{"a", 0, "aaaa"}, {"b", 0, "bb"}});
    dir.Write("PS2PAK.HSH", files.hsh);
    dir.Write("PS2PAK_0.PK2", files.parts[0]);
    ASSERT_FALSE(Extract().failed);
    const std::string relink = dir.File("PS2PAK.HSH-relink-LBA.TXT");
    const std::string newPk2 = dir.File("NEW-PS2PAK_0.PK2");
    // Changing the low byte of the little-endian count makes the head claim three records while
    // the HSH still has two lines.
    std::string threeRecords = files.parts[0];
    threeRecords[0] = 3;
    // A base inside the table: the records would land on the entries' data.
    const std::string tableOverData = Pk2Head(2, 0x10) + "aaaa" + std::string(12, '\0') + "bb" + std::string(14, '\0');
    const struct {
        std::string pk2, relink, message;
    } cases[] = {
        {files.parts[0], "00000030|00000004|00000000|00000000|a \r\n",
         "Code 402n - Error!!! " + relink + " holds 1 lines for the 2 lines of the HSH file; run Rebuild File again"},
        {threeRecords, "00000030|00000004|00000000|00000000|a \r\n00000040|00000002|00000001|00000000|b \r\n",
         "Code 405n - Error!!! the table of " + newPk2 + " holds 3 records for the 2 lines of the HSH file"},
        {files.parts[0], "00000030|00000004|00000000|00000000|a \r\n0000001F|00000002|00000001|00000000|b \r\n",
         "Code 408 - Error!!! the StartLba 0000001F of line 2 of " + relink + " lies before the data area at "
             "00000030 of " + newPk2},
        {files.parts[0], "00000030|00000004|00000000|00000000|a \r\nFFFFFFF0|0000000D|00000001|00000000|b \r\n",
         "Code 408 - Error!!! the end of line 2 of " + relink + ", 4294967296, does not fit the 32-bit field of " +
             newPk2},
        {files.parts[0], "00000030|00000004|00000000|00000000|a \r\n00000040|00000002|00000001|00000000|\r\n",
         "Code 402x - Error!!! line 2 of " + relink + " names no entry"},
        {tableOverData, "00000010|00000004|00000000|00000000|a \r\n00000020|00000002|00000001|00000000|b \r\n",
         "Code 408h - Error!!! line 1 of " + relink + " would be written at 00000010, inside the entry data of " +
             newPk2 + " (the head the rebuilt file keeps of the original ends at 00000010): the place it patches is "
             "not in the rebuilt file, so it cannot be rebuilt"},
    };
    // An older result is in place before the refusals, so a rebuild that emptied or replaced the
    // file before finishing its checks would be noticed.
    dir.Write("NEW-PS2PAK.HSH", "an earlier good rebuild\r\n");
    for (const auto& c : cases) {
        // Both inputs are written anew for each case, so no case depends on what the one before it
        // left.
        dir.Write("NEW-PS2PAK_0.PK2", c.pk2);
        dir.Write("PS2PAK.HSH-relink-LBA.TXT", c.relink);
        EXPECT_EQ(Rebuild().message, c.message);
        EXPECT_TRUE(dir.Read("NEW-PS2PAK_0.PK2") == c.pk2) << c.message;
        EXPECT_EQ(dir.Read("NEW-PS2PAK.HSH"), "an earlier good rebuild\r\n");
    }
}

TEST_F(Ps2PakHshPk2, Failures)
{
    const auto files = fixture::Ps2Pak({{"a", 0, "aaaa"}});
    dir.Write("PS2PAK.HSH", files.hsh);
    // The checks below build on each other: each supplies the file whose absence caused the error
    // before it, which also fixes the order in which the plugin looks for its inputs. Moving one
    // changes the messages of those after it.
    const std::string& d = dir.Path();
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "PS2PAK.HSH").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "PS2PAK_0.PK2", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(Extract("NONE.HSH").message, "Code 101 - Error Opening " + dir.File("NONE.HSH"));
    EXPECT_EQ(Extract().message, "Code 101a - Error Opening " + dir.File("PS2PAK_0.PK2"));
    // Opening a FIFO for reading normally waits for a writer, so the plugin has to look at the
    // kind of file before it opens it, or this test would hang.
    ASSERT_EQ(::mkfifo(dir.File("PS2PAK_0.PK2").c_str(), 0600), 0);
    EXPECT_EQ(Extract().message, "Code 101a - Error Opening " + dir.File("PS2PAK_0.PK2") + ": it is a FIFO, not a file");
    // The FIFO has to go before the next write, which would otherwise go to the pipe and not make
    // an ordinary file.
    std::filesystem::remove(dir.File("PS2PAK_0.PK2"));
    // Ten bytes hold the first two words, but the base at 8 needs bytes up to 12, so the read of
    // the third word fails.
    dir.Write("PS2PAK_0.PK2", files.parts[0].substr(0, 10));
    EXPECT_EQ(Extract().message, "Code 101t - Error!!! damaged or truncated file " + dir.File("PS2PAK_0.PK2") +
                                     ": a read at 8 (4 bytes) lies past the end of the file (10 bytes)");
    EXPECT_FALSE(dir.Exists("PS2PAK.HSH-LBA.TXT"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "PS2PAK.HSH").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "PS2PAK_0.PK2", d, "").message, "Code 400b - Error No TableFile Selected ");
    EXPECT_EQ(Rebuild().message, "Code 402 - Error Opening " + dir.File("PS2PAK.HSH-relink-LBA.TXT"));
    dir.Write("PS2PAK.HSH-relink-LBA.TXT", "00000030|00000004|00000000|00000000|a \r\n");
    EXPECT_EQ(Rebuild().message, "Code 404- Error Opening " + dir.File("PS2PAK.HSH.tqx"));
    dir.Write("PS2PAK.HSH.tqx", "\x30\0\0\0\x01\0\0\0\x02\0\0\0");
    EXPECT_EQ(Rebuild().message, "Code 405- Error Opening " + dir.File("NEW-PS2PAK_0.PK2"));
    EXPECT_FALSE(dir.Exists("NEW-PS2PAK.HSH")) << "a failed rebuild leaves no new HSH";
    // Twelve bytes are enough for the three words of the head, but the first record at byte 16 is
    // cut off.
    dir.Write("NEW-PS2PAK_0.PK2", files.parts[0].substr(0, 12));
    EXPECT_EQ(Rebuild().message, "Code 405t - Error!!! " + dir.File("NEW-PS2PAK_0.PK2") + " ends before its table");
}

// Entries of two parts go through the four steps into the one rebuilt part 0;
// the new HSH and part 0 then list the edited entries under their own names.
TEST_F(Ps2PakHshPk2, RoundTripFromTwoPartsIntoOne)
{
    const auto files = fixture::Ps2Pak(kItems);
    dir.Write("PS2PAK.HSH", files.hsh);
    for (std::uint32_t part = 0; part < files.parts.size(); ++part)
        dir.Write(fixture::Pk2Name(part), files.parts[part]);

    kit::StepRunner first(plugin.Path(), dir.Path(), "PS2PAK_0.PK2", dir.Path(), "PS2PAK.HSH");
    // The order matters: ExtractFile works from the list that ExtractLba writes.
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::ExtractFile})
        ASSERT_EQ((first.*step)().after, AfterStep::Done) << first.feedback.log.back();
    const auto listed = kit::ReadList(dir.File("PS2PAK.HSH-LBA.TXT"), 4);
    ASSERT_EQ(listed.size(), kItems.size());
    std::vector<std::string> edited;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Extracted files lie in a folder named "@" plus the PK2 they came from, so entries of
        // part 0 and part 1 are found under different folders.
        const std::string path = "@" + fixture::Pk2Name(kItems[i].part) + "/" + PathOf(listed[i].fileName);
        ASSERT_TRUE(dir.Read(path) == kItems[i].data) << path;
        // The second entry, which comes from part 1, grows from 300 to 5300 bytes, so the entries
        // after it have to move.
        if (i == 1)
            dir.Write(path, kItems[i].data + std::string(5000, 'g'));
        // Read back from the folder after the edit, so the later comparison uses the grown data
        // for that entry.
        edited.push_back(dir.Read(path));
    }
    // RebuildFile has to run before RebuildLba, which needs the relink list and the new PK2.
    for (auto step : {&kit::StepRunner::RebuildFile, &kit::StepRunner::RebuildLba}) {
        const auto result = (first.*step)();
        ASSERT_EQ(result.after, AfterStep::Done) << result.message.str();
    }
    const auto relinked = kit::ReadList(dir.File("PS2PAK.HSH-relink-LBA.TXT"), 4);

    // The second folder receives only the rebuilt pair, under the original names. Listing and
    // extracting there shows that nothing is still needed from part 1 or from the first folder.
    kit::ScratchFolder second;
    second.Write("PS2PAK.HSH", dir.Read("NEW-PS2PAK.HSH"));
    second.Write("PS2PAK_0.PK2", dir.Read("NEW-PS2PAK_0.PK2"));
    kit::StepRunner again(plugin.Path(), second.Path(), "PS2PAK_0.PK2", second.Path(), "PS2PAK.HSH");
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::ExtractFile}) {
        const auto result = (again.*step)();
        ASSERT_EQ(result.after, AfterStep::Done) << result.message.str();
    }
    const auto listedAgain = kit::ReadList(second.File("PS2PAK.HSH-LBA.TXT"), 4);
    ASSERT_EQ(listedAgain.size(), relinked.size());
    for (std::size_t i = 0; i < listedAgain.size(); ++i) {
        // Starts and sizes must agree with the relink list, while the part must be 0 even for
        // entries that were listed under part 1 before.
        EXPECT_EQ(listedAgain[i].startLba, relinked[i].startLba) << i;
        EXPECT_EQ(listedAgain[i].fileSize, relinked[i].fileSize) << i;
        EXPECT_EQ(listedAgain[i].fileId, 0u) << i;
        EXPECT_EQ(listedAgain[i].fileName, listed[i].fileName) << "names keep their one blank";
        EXPECT_TRUE(second.Read("@PS2PAK_0.PK2/" + PathOf(listedAgain[i].fileName)) == edited[i]) << i;
    }
}

// The new HSH names every entry as the old one did: equal names and control
// bytes come back as stored, though their files in the folder differ.
TEST_F(Ps2PakHshPk2, RebuildWritesBackEqualAndControlByteNamesAsStored)
{
    // Two entries share a name and the third holds a control byte and a bar, the character that
    // separates the columns of a list.
    const auto files = fixture::Ps2Pak({{"a.txt", 0, "first"}, {"a.txt", 0, "second"}, {"b\x01|c", 0, "third"}});
    dir.Write("PS2PAK.HSH", files.hsh);
    dir.Write("PS2PAK_0.PK2", files.parts[0]);
    kit::StepRunner steps(plugin.Path(), dir.Path(), "PS2PAK_0.PK2", dir.Path(), "PS2PAK.HSH");
    ASSERT_EQ(steps.RunAll(), "");
    // The listed name keeps the blank before the part field.
    EXPECT_EQ(dir.Read("@PS2PAK_0.PK2/a~2.txt "), "second");
    // In the folder both the control byte and the bar become underscores, so the stored name can
    // no longer be read off the file name.
    EXPECT_EQ(dir.Read("@PS2PAK_0.PK2/b__c "), "third");
    std::string names;
    for (std::size_t line = 0, end = 0; (end = dir.Read("NEW-PS2PAK.HSH").find('\n', line)) != std::string::npos;
         line = end + 1) {
        const std::string text = dir.Read("NEW-PS2PAK.HSH").substr(line, end - line);
        // The text before " 0 " is the name, as the part field of a rebuilt line is 0. The sizes
        // and offsets are left out because only the names matter here.
        names += text.substr(0, text.find(" 0 ")) + ";";
    }
    EXPECT_EQ(names, "a.txt;a.txt;b\x01|c;");
}

// The table's count is checked against the HSH lines when they are listed,
// before any step writes a file from them.
TEST_F(Ps2PakHshPk2, TableCountThatDiffersFromTheLinesIsRefusedWhenListed)
{
    dir.Write("PS2PAK.HSH", "a 0 1 64\nb 0 1 80\n");
    // The 64 bytes of data make the file long enough for both entries, at 64 and 80, so the count
    // of 3 against two lines is what is left to refuse.
    dir.Write("PS2PAK_0.PK2", Pk2Head(3, 0x40) + std::string(0x40, 'd'));
    EXPECT_EQ(Extract().message, "Code 101n - Error!!! the table of " + dir.File("PS2PAK_0.PK2") +
                                     " holds 3 records for the 2 lines of " + dir.File("PS2PAK.HSH") +
                                     "; the two files do not belong together");
}
