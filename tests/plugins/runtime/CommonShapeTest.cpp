// The common shape of EXTRACTLBA and REBUILDLBA, run in-process on a tiny
// format: u32 count, then per entry u32 start and u32 size; names File0000...
#include "ExtractLba.h"
#include "RebuildLba.h"
#include "ErrorCodeRecord.h"

#include "ExtractContext.h"
#include "FixtureBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each entry's lbaPos is the file offset of its own start word, and the rebuild later patches the
// record at that offset. Entry 1 gives 4 + 8 * 1 = 12, the 0000000C in the expected list.
void ListTiny(kelvo::ExtractContext& context)
{
    kelvo::InputFile& in = context.Input();
    const std::uint32_t count = in.U32LE(0);
    // The whole table is held against the file before any entry is added, so a damaged count
    // cannot drive the loop. 0x40000000 entries of 8 bytes need 0x200000000 bytes, a product that
    // would wrap to 0 in 32 bits.
    in.CheckTable(4, count, 8, "the table");
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry;
        entry.lbaPos = 4 + 8 * i;
        entry.startLba = in.U32LE(entry.lbaPos);
        entry.fileSize = in.U32LE(entry.lbaPos + 4);
        char name[16];
        std::snprintf(name, sizeof name, "File%04u", i);
        entry.fileName = name;
        context.Entries().Add(entry);
    }
}

// The record size of 8 has to match the step ListTiny takes from entry to entry.
constexpr kelvo::PluginDescriptor kOneFile = {
    .openMode = kOpenModeOneFile,
    .extract = ListTiny,
    .record = {.size = 8, .fields = kelvo::kStartAndSizeFields},
};

// The same lister, but the table is a file of its own. With a fresh copy the rebuild makes
// NEW-T.TBL from T.TBL and patches that, where kOneFile patches a NEW- file that must already be
// there.
constexpr kelvo::PluginDescriptor kTwoFile = {
    .tableFileFilter = "",
    .openMode = kOpenModeTableNamesLists,
    .extract = ListTiny,
    .record = {.size = 8, .fields = kelvo::kStartAndSizeFields},
    .tableCopy = kelvo::TableCopy::Fresh,
};

// An empty result stands for a missing record as well as for one whose flag is not 1, so the tests
// that expect "" go on to check the files.
std::string ErrorMessage()
{
    const auto record = ReadErrorCodeRecord();
    return record && record->flag == 1 ? record->message : std::string();
}

// The count comes from the list itself, so header and records agree. Two entries make 4 + 2 * 8 =
// 20 bytes, which is the bound the position checks below work against.
std::string Tiny(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(static_cast<std::uint32_t>(entries.size()));
    for (auto [start, size] : entries)
        bytes.U32LE(start).U32LE(size);
    return bytes.Bytes();
}

} // namespace

TEST(CommonShape, ExtractWritesListAndIndex)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({{0x800, 5}, {0x1000, 7}}));
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    // The columns are start, size and lbaPos as eight hex digits, then the name, and each line
    // ends in CR LF.
    EXPECT_EQ(dir.Read("T.BIN-LBA.TXT"),
              "00000800|00000005|00000004|File0000\r\n00001000|00000007|0000000C|File0001\r\n");
    // The length 24 is given because the literal contains NUL bytes and would otherwise end at the
    // first one. Each 12-byte index record is the start in little-endian order followed by
    // TarqTarq.
    EXPECT_EQ(dir.Read("T.BIN.tqx"), std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq", 24));
}

TEST(CommonShape, ExtractFailures)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({{0, 1}}));
    dir.Write("HUGE.BIN", kit::FixtureBytes().U32LE(0x40000000).U32LE(0).Bytes());
    // The arguments are the big file's folder and name, then the table file's folder and name; a
    // one-file descriptor leaves the last two empty.
    struct Case {
        kelvo::PluginDescriptor descriptor;
        kelvo::PluginArguments arguments;
        std::string expected;
    } cases[] = {
        {kOneFile, {dir.Path(), "", "", ""}, "Code 100a - Error No BigFile Selected "},
        {kTwoFile, {dir.Path(), "T.BIN", dir.Path(), ""}, "Code 100b - Error No TableFile Selected "},
        {kOneFile, {dir.Path(), "MISSING.BIN", "", ""}, "Code 101 - Error Opening " + dir.File("MISSING.BIN")},
        {kOneFile, {dir.Path() + "nowhere/", "T.BIN", "", ""}, "Code 101 - Error Opening " + dir.File("nowhere/T.BIN")},
        {kOneFile, {dir.Path(), "HUGE.BIN", "", ""}, "Code 101t - Error!!! damaged or truncated file " + dir.File("HUGE.BIN")},
    };
    for (const Case& c : cases) {
        kelvo::RunExtractLba(c.descriptor, c.arguments);
        // Only the beginning is compared, because a message may go on after the path with details
        // of the failure.
        EXPECT_EQ(ErrorMessage().substr(0, c.expected.size()), c.expected);
    }
    // The refused table must not leave a list behind either.
    EXPECT_FALSE(dir.Exists("HUGE.BIN-LBA.TXT"));
}

TEST(CommonShape, ExtractCannotCreateTheList)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({{0, 1}}));
    // A folder where the list must go: no one, root included, can create the list there.
    std::filesystem::create_directory(dir.File("T.BIN-LBA.TXT"));
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the rest.
    EXPECT_EQ(ErrorMessage().rfind("Code 102", 0), 0u) << ErrorMessage();
    EXPECT_NE(ErrorMessage().find(dir.File("T.BIN-LBA.TXT")), std::string::npos) << ErrorMessage();
    // The index must not appear when the list could not be made, or a later rebuild would find an
    // index without its list.
    EXPECT_FALSE(dir.Exists("T.BIN.tqx"));
}

// A table without entries is a success, not an error, and both outputs read as empty.
TEST(CommonShape, ZeroCountListsNothing)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({}));
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    EXPECT_EQ(dir.Read("T.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("T.BIN.tqx"), "");
}

TEST(CommonShape, RebuildInPlacePatchesAtMostOneLinePerIndexRecord)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({{0x800, 5}, {0x1000, 7}}));
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    // The rebuild works on the file with the NEW- prefix. The extraction above has to come first,
    // since it writes the two index records that limit how many lines are applied.
    dir.Write("NEW-T.BIN", Tiny({{0x800, 5}, {0x1000, 7}}));
    // Three lines for two records, the last one would be outside the file.
    dir.Write("T.BIN-relink-LBA.TXT",
              "00000800|00000009|00000004|File0000\r\n00001800|0000000A|0000000C|File0001\r\n"
              "00002000|00000001|00FFFFFF|File0002\r\n");
    kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    // Position 4 receives 0x800 and 9, position 0xC receives 0x1800 and 0xA, which is 10. The
    // third line has no index record, so it is not applied and its position raises no error.
    EXPECT_EQ(dir.Read("NEW-T.BIN"), Tiny({{0x800, 9}, {0x1800, 10}}));
}

TEST(CommonShape, RebuildRefusesBadLinesBeforeWritingAnything)
{
    kit::ScratchFolder dir;
    const std::string original = Tiny({{0x800, 5}, {0x1000, 7}});
    dir.Write("T.BIN", original);
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    // The first line of both cases is valid and would change the first size from 5 to 9, so
    // patching line by line would show in the file. The second line either points at 0xFF, past
    // the 20 bytes of the file, or cannot be parsed.
    const struct {
        std::string relink, expected;
    } cases[] = {
        {"00000800|00000009|00000004|a\r\n00001800|0000000A|000000FF|b\r\n", "Code 402p - Error!!! the position 000000FF"},
        {"00000800|00000009|00000004|a\r\nnot a line at all\r\n", "Code 402x - Error!!! line 2 of"},
    };
    for (const auto& c : cases) {
        // Both files are written anew for each case, so one case cannot hide or cause the result
        // of the next.
        dir.Write("NEW-T.BIN", original);
        dir.Write("T.BIN-relink-LBA.TXT", c.relink);
        kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
        EXPECT_EQ(ErrorMessage().substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(dir.Read("NEW-T.BIN"), original) << "nothing may be patched";
    }
}

TEST(CommonShape, RebuildStopsAtAShortLineAndPatchesNothingForAnEmptyIndex)
{
    kit::ScratchFolder dir;
    const std::string original = Tiny({{0x800, 5}, {0x1000, 7}});
    dir.Write("T.BIN", original);
    dir.Write("NEW-T.BIN", original);
    // An index of zero records allows zero lines, so the valid line below must not be applied.
    dir.Write("T.BIN.tqx", "");
    dir.Write("T.BIN-relink-LBA.TXT", "00000800|00000009|00000004|a\r\n");
    kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    EXPECT_EQ(dir.Read("NEW-T.BIN"), original);

    // This replaces the empty index with one of two records. From here on only the empty first
    // line of the list can keep the second line from being applied.
    kelvo::RunExtractLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    dir.Write("T.BIN-relink-LBA.TXT", "\r\n00000800|00000009|00000004|a\r\n");
    kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(dir.Read("NEW-T.BIN"), original);
}

TEST(CommonShape, RebuildFailures)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny({{0, 1}}));
    struct Case {
        kelvo::PluginDescriptor descriptor;
        kelvo::PluginArguments arguments;
        std::string expected;
    } cases[] = {
        {kOneFile, {dir.Path(), "", "", ""}, "Code 400a - Error No BigFile Selected "},
        {kTwoFile, {dir.Path(), "B.000", dir.Path(), ""}, "Code 400b - Error No TableFile Selected "},
        {kOneFile, {dir.Path(), "T.BIN", "", ""}, "Code 401 - Error Opening " + dir.File("NEW-T.BIN")},
    };
    // Here the whole message is compared, so nothing may follow the path.
    for (const Case& c : cases) {
        kelvo::RunRebuildLba(c.descriptor, c.arguments);
        EXPECT_EQ(ErrorMessage(), c.expected);
    }
    // From here each step supplies the one file the previous run lacked, so the next run gets one
    // file further: first the new file, then the relink list, then the index. No extraction runs
    // in this test, hence the missing T.BIN.tqx.
    dir.Write("NEW-T.BIN", Tiny({{0, 1}}));
    kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "Code 402 - Error Opening " + dir.File("T.BIN-relink-LBA.TXT"));
    dir.Write("T.BIN-relink-LBA.TXT", "");
    kelvo::RunRebuildLba(kOneFile, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "Code 404- Error Opening " + dir.File("T.BIN.tqx"));
}

TEST(CommonShape, TableCopyFailuresKeepAnEarlierGoodNewFile)
{
    kit::ScratchFolder dir;
    dir.Write("T.TBL", Tiny({{0x800, 5}}));
    dir.Write("B.000", "data");
    // This stands for the result of an earlier rebuild. Both failing runs below must leave it
    // untouched, so the copy may replace it only after everything it needs has been opened.
    dir.Write("NEW-T.TBL", "earlier good table");
    const kelvo::PluginArguments arguments{dir.Path(), "B.000", dir.Path(), "T.TBL"};

    kelvo::RunRebuildLba(kTwoFile, arguments);
    EXPECT_EQ(ErrorMessage(), "Code 402 - Error Opening " + dir.File("T.TBL-relink-LBA.TXT"));
    EXPECT_EQ(dir.Read("NEW-T.TBL"), "earlier good table");

    // The extraction supplies the index and the next line the relink list, so the missing source
    // table is the only obstacle left for the following run.
    kelvo::RunExtractLba(kTwoFile, arguments);
    dir.Write("T.TBL-relink-LBA.TXT", "00001000|00000006|00000004|File0000\r\n");
    ::unlink(dir.File("T.TBL").c_str());
    kelvo::RunRebuildLba(kTwoFile, arguments);
    EXPECT_EQ(ErrorMessage(), "Code 405- Error Opening " + dir.File("T.TBL"));
    EXPECT_EQ(dir.Read("NEW-T.TBL"), "earlier good table");

    // A table of 5000 bytes is copied whole before the patch.
    std::string table = Tiny({{0x800, 5}});
    // The 12 bytes of count and record are followed by filler up to 5000, which shows whether
    // bytes outside the patched record survive the copy.
    table.resize(5000, 'x');
    dir.Write("T.TBL", table);
    // The index and the relink list from above are still in the folder, so no new extraction is
    // needed; the line sets start 0x1000 and size 6 at position 4.
    kelvo::RunRebuildLba(kTwoFile, arguments);
    EXPECT_EQ(ErrorMessage(), "");
    std::string expected = Tiny({{0x1000, 6}});
    expected.resize(5000, 'x');
    EXPECT_EQ(dir.Read("NEW-T.TBL"), expected);
}
