// Entries are packed into blocks of records and names; lists that span many
// blocks must come out exactly as the entries went in.
#include "ExtractLba.h"
#include "ErrorCodeRecord.h"

#include "ExtractContext.h"
#include "FixtureBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// u32 count, then u32 start and u32 size per entry; every path taken twice,
// once with each separator.
void ListPairs(kelvo::ExtractContext& context)
{
    kelvo::InputFile& in = context.Input();
    const std::uint32_t count = in.U32LE(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry;
        entry.lbaPos = 4 + 8 * i;
        entry.startLba = in.U32LE(entry.lbaPos);
        entry.fileSize = in.U32LE(entry.lbaPos + 4);
        entry.fileName = kelvo::FormatEntryName(i % 2 ? "d%u\\e%05u.bin" : "d%u/e%05u.bin", i / 2 % 7, i / 2);
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kPairs = {
    .openMode = kOpenModeOneFile,
    .extract = ListPairs,
    .record = {.size = 8, .fields = kelvo::kStartAndSizeFields},
};

} // namespace

TEST(EntryListPacking, LongListsAreWrittenWholeAndInOrder)
{
    constexpr std::uint32_t kCount = 60'000; // list and index longer than one write
    kit::FixtureBytes bytes;
    bytes.U32LE(kCount);
    std::string list;
    std::string index;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        bytes.U32LE(i * 16).U32LE(i);
        char line[80];
        // Names stay as stored, equal paths too.
        std::snprintf(line, sizeof line, "%08X|%08X|%08X|d%u%s%05u.bin\r\n", i * 16, i, 4 + 8 * i, i / 2 % 7,
                      i % 2 ? "\\e" : "/e", i / 2);
        list += line;
        // The empty entry 0 takes the start of the first entry with data as its index word.
        const std::uint32_t word = i == 0 ? 16 : i * 16;
        const unsigned char record[12] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                          static_cast<unsigned char>(word >> 16), 0, 'T', 'a', 'r', 'q', 'T', 'a',
                                          'r', 'q'};
        index.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    kit::ScratchFolder dir;
    dir.Write("P.BIN", bytes.Bytes());
    kelvo::RunExtractLba(kPairs, {dir.Path(), "P.BIN", "", ""});
    const auto error = ReadErrorCodeRecord();
    ASSERT_TRUE(error && error->flag == 0);
    // Compared whole: a diff of megabytes would swamp the report.
    EXPECT_TRUE(dir.Read("P.BIN-LBA.TXT") == list);
    EXPECT_TRUE(dir.Read("P.BIN.tqx") == index);
}

TEST(EntryListPacking, NamesLargerThanABlockSortingAndCopies)
{
    kelvo::EntryList list;
    const std::string huge(300'000, 'h');
    for (std::uint32_t i = 0; i < 10'000; ++i)
        list.Add({10'000 - i / 3, i, 0, 0, 0, i == 5000 ? huge : "n" + std::to_string(i % 4000)});
    list.SetLastIndexWord(7);
    EXPECT_EQ(list.Entries().size(), 10'000u);
    list.SortByStartLba();
    list.MakeNamesUnique();
    // The copies follow every change made after them.
    const std::vector<LbaListEntry>& entries = list.Entries();
    ASSERT_EQ(entries.size(), 10'000u);
    EXPECT_EQ(entries[0].startLba, 10'000u - 9999 / 3);
    // Entry 9999 sorts first and keeps its name; entries 5999 and 1999 follow.
    EXPECT_EQ(entries[0].fileName, "n1999");
    EXPECT_EQ(entries[0].fileSize, 9999u);
    EXPECT_EQ(list.IndexRecordAt(0).startLba, 7u) << "the index word moves with its entry";
    EXPECT_EQ(entries[9999].fileName, "n2~3");
    std::size_t huge_at = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fileSize == 5000)
            huge_at = i;
    EXPECT_EQ(list.At(huge_at).fileName, huge);
    EXPECT_EQ(list.At(huge_at + 1).fileName, "n995~2") << "entry 4995 opens the next lower start";
}
