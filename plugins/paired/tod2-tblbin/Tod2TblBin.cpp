// Tales of Destiny 2 (PS2): the BIN file holds only entry data, each entry on
// a 64-byte boundary; its directory is the TBL file, 8-byte records from
// offset 0 and nothing else. Sizes are not stored: an entry ends where the
// fill before the next entry's start begins.
//
//   +0    u32 w: start (a multiple of 64) + fill (w & 63: bytes between the
//         end of the data and the next multiple of 64)   <- LbaPos
//   +4    u32 (kept)
//
// size = (next record's w & ~63) - w. The last record's next word is the four
// bytes after the table when the file has them; otherwise its size is 0 (the
// game ends its table with a record for the end of the data). Entries are
// named by number, with an extension guessed from their bytes at +0, else at
// +10.
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "Padding.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <cstring>

namespace {

constexpr std::uint32_t kAlignment = 64;
constexpr std::uint32_t kStartBits = ~(kAlignment - 1);
constexpr std::uint64_t kSecondGuess = 10;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .listedBits = kStartBits},
};
constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kFields};

// Bytes past the end of the BIN (the end-of-data record) give no guess.
const char* GuessAt(kelvo::InputFile& bin, std::uint64_t offset)
{
    if (offset > bin.Size() || bin.Size() - offset < 4)
        return "dat";
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Barbie, bin.U32LE(offset));
}

const char* ExtensionOf(kelvo::InputFile& bin, std::uint32_t start)
{
    const char* first = GuessAt(bin, start);
    return std::strcmp(first, "dat") != 0 ? first : GuessAt(bin, start + kSecondGuess);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& tbl = context.Input();
    const std::uint64_t records = tbl.Size() / kRecord.size;
    const std::uint64_t rest = tbl.Size() % kRecord.size;
    if (rest != 0 && rest < 4)
        kelvo::FailDamaged(tbl.Path(), "it ends inside the word after its last 8-byte record");
    kelvo::InputFile bin;
    if (!bin.Open(context.Paths().bigFile))
        kelvo::FailOpening("Code 104 - Error Opening %s", context.Paths().bigFile, bin.Problem());

    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = kRecord.size * i;
        LbaListEntry entry = kelvo::ReadRecord(tbl, record, kRecord, i);
        const std::uint32_t word = tbl.U32LE(record);
        const std::uint64_t next = record + kRecord.size;
        if (next + 4 <= tbl.Size()) {
            const std::uint32_t nextStart = tbl.U32LE(next) & kStartBits;
            if (nextStart < word)
                kelvo::FailDamaged(tbl.Path(), "record " + std::to_string(i + 1) +
                                                   " starts before the end of the one before it; the table must "
                                                   "be in offset order");
            entry.fileSize = nextStart - word;
        }
        entry.fileName = kelvo::FormatEntryName("file%06llu.%s", static_cast<unsigned long long>(i),
                                                ExtensionOf(bin, entry.startLba));
        context.Entries().Add(std::move(entry));
    }
}

// The stored word is the new start plus the fill Rebuild File wrote after
// the entry; the second word is kept.
void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const LbaListEntry& values = line.values;
    if (values.startLba % kAlignment != 0)
        kelvo::Fail("Code 408s - Error!!! the start %08X of line %ld of %s is not a multiple of %u bytes; rebuild "
                    "the big file with this plug-in so every entry starts on one",
                    values.startLba, line.number, context.Paths().relinkList.c_str(), kAlignment);
    // A start on a 64-byte boundary leaves room for any fill below 64.
    kelvo::RelinkLine stored = line;
    stored.values.startLba =
        static_cast<std::uint32_t>(values.startLba + kelvo::PaddingTo(values.fileSize, kAlignment));
    kelvo::WriteRecord(context, stored, kRecord);
}

constexpr kelvo::PluginDescriptor kTod2TblBin = {
    .displayName = "PS2 Tales of Destiny 2 *.TBL | *.BIN",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .tableFileFilter = KELVO_FILTER("TBL File(*.TBL)", "*.TBL"),
    .padding = static_cast<int>(kAlignment),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::FreshTableFirst,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kTod2TblBin)
