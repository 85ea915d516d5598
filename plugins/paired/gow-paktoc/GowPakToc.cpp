// God of War (PS2): the data lies in numbered PAK part files; the directory is
// the TOC file, 1669 records of 24 bytes from offset 0 and nothing else. A
// shorter TOC holds as many whole records as fit.
//
//   +0    12-byte name (NUL-padded; 12 characters have no NUL)
//   +12   u32 part: the part file that holds the entry, from 0
//   +16   u32 size (bytes)
//   +20   u32 start (2048-byte sectors, in its part file)
//
// The list's FileID is part + 1, which the program turns into the part file's
// last digit; the index's first record marks the archive as multi-part. The
// rebuilt PAK holds every entry, so the rebuild moves each one into part 0,
// and only part 0's file (PART1.PAK) may be opened.
#include "ExtractContext.h"
#include "FirstPart.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kRecordCount = 1669;
constexpr std::size_t kNameWidth = 12;
constexpr std::uint64_t kPartField = 12;
constexpr std::uint32_t kMultiPartWord = 2;
constexpr std::uint32_t kFirstPartId = 1;   // part 0 + 1

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 16},
    {.value = kelvo::ListValue::StartLba, .offset = 20},
};
constexpr kelvo::RecordLayout kRecord = {.size = 24, .fields = kFields, .lbaPos = kPartField};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::RequireFirstPartOpened(context, kFirstPartId);
    kelvo::InputFile& toc = context.Input();
    if (toc.Size() < kRecordCount * kRecord.size && toc.Size() % kRecord.size != 0)
        kelvo::FailDamaged(toc.Path(), "it ends inside a 24-byte record of its table");
    const std::uint64_t records = std::min(kRecordCount, toc.Size() / kRecord.size);

    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = kRecord.size * i;
        LbaListEntry entry = kelvo::ReadRecord(toc, record, kRecord, i);
        const std::uint32_t part = toc.U32LE(record + kPartField);
        if (part == std::numeric_limits<std::uint32_t>::max())
            kelvo::FailDamaged(toc.Path(), "entry " + std::to_string(i) + " names a part file no list can number");
        entry.fileId = part + 1;
        entry.fileName = toc.NameInField(record, kNameWidth);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SetMultiPartRecord(kMultiPartWord);
}

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, kRecord);
    const unsigned char partZero[4] = {};
    context.Write(line, line.values.lbaPos, partZero, sizeof partZero);
}

constexpr kelvo::PluginDescriptor kGowPakToc = {
    .displayName = "PS2 God Of War *.PAK |*.TOC",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .tableFileFilter = KELVO_FILTER("TOC File(*.TOC)", "*.TOC"),
    .padding = 1,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".pak", .tableFileExtension = ".toc"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kGowPakToc)
