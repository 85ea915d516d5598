// The side-table life cycle on a toy format: u32 table offset at 0, u32
// count at 4, the table of 8-byte records (start, size) wherever the offset
// says. What the plug-ins' own tests do not reach: links at the side table's
// name, and a directory whose new place is beyond what its field holds.
#include "ErrorCodeRecord.h"
#include "ExtractLba.h"
#include "PluginFailure.h"
#include "RebuildLba.h"
#include "SideTable.h"

#include "ExtractContext.h"
#include "FixtureBytes.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kelvo::kStartAndSizeFields};

// The suffix names the side table, as in "T.BIN-toy". The write-back puts the table at the end of
// the NEW- file and its offset into the word at 0.
constexpr kelvo::SideTableRule kRule = {
    .nameSuffix = "-toy",
    .writeBack = kelvo::AppendAndPointAt<0>,
};

// Copies the table out first and then reads the records from the copy, so the listed positions
// count from the start of the side table: 0 for the first record, 8 for the second. The count is
// widened to 64 bits before multiplying, because a large one would wrap in 32.
void ListToy(kelvo::ExtractContext& context)
{
    kelvo::InputFile& in = context.Input();
    const std::uint32_t count = in.U32LE(4);
    const auto table = kelvo::CopyRegionToSideTable(context, kRule, in.U32LE(0), std::uint64_t{count} * kRecord.size);
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(*table, std::uint64_t{kRecord.size} * i, kRecord, i);
        entry.fileName = kelvo::FormatEntryName("File%04u", i);
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kToy = {
    .extract = ListToy,
    .record = kRecord,
    .sideTable = &kRule,
};

// Gives the message only when the record's flag is 1. An empty string therefore stands for no
// reported error, and also for no record at all.
std::string ErrorMessage()
{
    const auto record = ReadErrorCodeRecord();
    return record && record->flag == 1 ? record->message : std::string();
}

// Two entries at 0x10 and 0x20, the table behind them at 0x30.
std::string Toy()
{
    // The second entry ends at 0x26 and the table fills 0x30 to 0x3F, so substr(0x30) is exactly
    // the table.
    kit::FixtureBytes bytes;
    bytes.U32LE(0x30).U32LE(2).At(0x10).Raw("first").At(0x20).Raw("second").At(0x30);
    bytes.U32LE(0x10).U32LE(5).U32LE(0x20).U32LE(6);
    return bytes.Bytes();
}

// A side table and a NEW- file opened for a write-back of its own.
struct WriteBackFiles {
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    WriteBackFiles(const std::string& sideBytes, const std::string& newBytes)
    {
        dir.Write("side", sideBytes);
        dir.Write("new", newBytes);
        EXPECT_TRUE(side.OpenRead(sidePath));
        EXPECT_TRUE(newFile.OpenReadWrite(newPath));
    }

    // dir must stay declared before the two paths, since their initialisers call it and members
    // are initialised in order of declaration.
    kit::ScratchFolder dir;
    const std::string sidePath = dir.File("side"), newPath = dir.File("new");
    BinaryFile side, newFile;
};

} // namespace

TEST(SideTable, ExtractReplacesALinkAtTheSideTableNameInsteadOfWritingThroughIt)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Toy());
    dir.Write("victim", "keep me");
    // The link sits where the extract wants to create its side table and points to a file that
    // must keep its content.
    ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("T.BIN-toy").c_str()), 0);
    kelvo::RunExtractLba(kToy, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    EXPECT_EQ(dir.Read("victim"), "keep me");
    EXPECT_EQ(dir.Read("T.BIN-toy"), Toy().substr(0x30));
}

TEST(SideTable, RebuildRefusesASideTableSwappedForALink)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Toy());
    kelvo::RunExtractLba(kToy, {dir.Path(), "T.BIN", "", ""});
    ASSERT_EQ(ErrorMessage(), "");
    dir.Write("NEW-T.BIN", Toy().substr(0, 0x30));
    dir.Write("T.BIN-relink-LBA.TXT", dir.Read("T.BIN-LBA.TXT"));
    // The link's target holds the very bytes of the real side table, so only the link itself can
    // cause the refusal.
    const std::string victim = Toy().substr(0x30);
    dir.Write("victim", victim);
    ::unlink(dir.File("T.BIN-toy").c_str());
    ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("T.BIN-toy").c_str()), 0);

    kelvo::RunRebuildLba(kToy, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "Code 403 - Error Opening " + dir.File("T.BIN-toy") +
                                  ": it is a symbolic link, which Kelvo does not write through");
    EXPECT_EQ(dir.Read("victim"), victim);
    EXPECT_EQ(dir.Read("NEW-T.BIN"), Toy().substr(0, 0x30));
}

TEST(SideTable, RebuildAppendsPointsAndDeletes)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Toy());
    kelvo::RunExtractLba(kToy, {dir.Path(), "T.BIN", "", ""});
    // Cut at 0x2A, because the relinked second entry starts at 0x20 and is 10 bytes long. The
    // table must then follow at an offset that is not aligned.
    dir.Write("NEW-T.BIN", Toy().substr(0, 0x2A));
    dir.Write("T.BIN-relink-LBA.TXT", "00000010|00000005|00000000|File0000\r\n"
                                      "00000020|0000000A|00000008|File0001\r\n");
    kelvo::RunRebuildLba(kToy, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    std::string expected = Toy().substr(0, 0x2A) + Toy().substr(0x30);
    // The word at 0 now points to 0x2A. Record 1 starts 8 bytes into the table with its size 4
    // bytes further on, hence the 12. One byte is enough in both places, as the upper bytes are
    // zero already.
    expected[0] = 0x2A;
    expected[0x2A + 12] = 0x0A;
    EXPECT_EQ(dir.Read("NEW-T.BIN"), expected);
    EXPECT_FALSE(dir.Exists("T.BIN-toy"));
}

TEST(SideTable, AppendRefusesAPlaceItsLocatorCannotHoldBeforeWriting)
{
    WriteBackFiles files("TABLE", std::string(16, 'n'));
    auto& [dir, sidePath, newPath, side, newFile] = files;
    // A NEW- file said to be 4 GiB long: its end has no 32-bit offset.
    kelvo::SideTableWriteBack beyond(sidePath, side, 5, newPath, newFile, 0x100000000ull);
    try {
        kelvo::AppendAndPoint(beyond, 0, 1);
        ADD_FAILURE() << "appended beyond 4 GiB";
    } catch (const kelvo::PluginFailure& failure) {
        EXPECT_EQ(std::string(failure.what()).rfind("Code 408 - ", 0), 0u) << failure.what();
    }
    // In sectors the same place fits.
    kelvo::SideTableWriteBack sectors(sidePath, side, 5, newPath, newFile, 16);
    // The end at 16 is padded with zeros up to 2048, and the word at 4 receives sector number 1.
    kelvo::AppendAndPoint(sectors, 4, 2048);
    newFile.Close();
    std::string expected = std::string(16, 'n') + std::string(2048 - 16, '\0') + "TABLE";
    expected.replace(4, 4, std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(dir.Read("new"), expected);
}

TEST(SideTable, FieldsInsideAnEntryStayInsideIt)
{
    WriteBackFiles files("", std::string(0x20, 'n'));
    auto& [dir, sidePath, newPath, side, newFile] = files;
    kelvo::SideTableWriteBack writeBack(sidePath, side, 0, newPath, newFile, 0x20);
    kelvo::RelinkLine line;
    line.number = 3;
    line.values.startLba = 0x10;
    line.values.fileSize = 12;
    // Offset 8 plus 4 bytes ends exactly at the entry's size of 12, so the store is allowed. It
    // lands at 0x10 + 8 = 0x18 and reads "ABCD" in little-endian order.
    writeBack.StoreU32InEntry(line, 8, 0x44434241);
    // The first two pairs end one byte past the entry: 9 + 4 is 13 of 12, and 8 + 4 is 12 of 11.
    // In the third the field fits its entry, but the store would begin at 0x20, the end of the
    // file.
    for (const auto& [offset, size] : {std::pair{9u, 12u}, {8u, 11u}, {0x10u, 0x20u}}) {
        line.values.fileSize = size;
        try {
            writeBack.StoreU32InEntry(line, offset, 0);
            ADD_FAILURE() << "wrote at " << offset << " of an entry of " << size << " bytes";
        } catch (const kelvo::PluginFailure& failure) {
            EXPECT_EQ(std::string(failure.what()).rfind("Code 403e - ", 0), 0u) << failure.what();
        }
    }
    newFile.Close();
    EXPECT_EQ(dir.Read("new"), std::string(0x18, 'n') + "ABCD" + std::string(4, 'n'));
}

// Behind the kept head lies entry data: the write-back may patch the head and
// what it appends, never the bytes between.
TEST(SideTable, WritesBackOnlyIntoTheHeadAndWhatItAppends)
{
    WriteBackFiles files("TABLE", std::string(0x20, 'n'));
    auto& [dir, sidePath, newPath, side, newFile] = files;
    kelvo::SideTableWriteBack writeBack(sidePath, side, 5, newPath, newFile, 0x20);
    writeBack.KeepWritesInHead(0x10);
    // The word at 0x0C ends at 0x10 and is the last one that fits into the head.
    writeBack.StoreU32(0x0C, 0x44434241);
    // 0x0E straddles the end of the head, 0x10 lies just behind it, and 0x1C is the last word
    // before the old end of the file.
    for (const std::uint64_t offset : {0x0Eu, 0x10u, 0x1Cu}) {
        try {
            writeBack.StoreU32(offset, 0);
            ADD_FAILURE() << "wrote entry data at " << offset;
        } catch (const kelvo::PluginFailure& failure) {
            EXPECT_EQ(std::string(failure.what()).rfind("Code 408h - ", 0), 0u) << failure.what();
        }
    }
    writeBack.Append();
    // The same call is accepted once Append has put "TABLE" at 0x20. It replaces the first four
    // letters and leaves the "E".
    writeBack.StoreU32(0x20, 0x31313131);
    newFile.Close();
    EXPECT_EQ(dir.Read("new"), std::string(0x0C, 'n') + "ABCD" + std::string(0x10, 'n') + "1111E");
}
