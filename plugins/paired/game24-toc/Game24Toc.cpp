// 24 (PS2): each group file is a .TOC file that begins with its own table of
// contents, followed by its entries' data on 2048-byte sectors. The big file
// and the table file are the same file.
//
//   0           "TOC0"
//   4           u32 N: entries
//   8           u32 M: file records
//   12          (not read)
//   16 + 8j     entry j:  +0 u24 start sector   <- LbaPos
//                         +3 u8  (kept as it is)
//                         +4 u16 (not read)
//                         +6 u16 kind: 0xFFFF a file; others get no list line
//   16 + 8N     file records, one per file entry in entry order, 20 bytes:
//                         +4 u32 size in bytes (0: a folder)
//                         +8 extension, 4 bytes NUL-padded
//
// The stored start sectors count from an origin of their own: entry 0 lies
// right after the table of contents, H = 16 + 8N + 20M bytes rounded up to
// whole sectors. The list gives every start from the beginning of the file;
// the input is never written. REBUILDLBA moves every entry of the NEW- file to
// the same origin, then writes the relink list's starts and sizes.
//
// An entry of another kind has no list line and no size, so Rebuild File
// carries no data for it: its start stays where it is when it points into the
// kept head or past the original's end, moves with the file entry whose data
// holds it, and otherwise the rebuild refuses rather than leave it pointing
// at another entry's bytes.
#include "BinaryFile.h"
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SectorArithmetic.h"
#include "StepConstants.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr std::uint64_t kEntryTable = 16;
constexpr std::uint64_t kKindField = 6;
constexpr std::uint16_t kFileKind = 0xFFFF;
constexpr std::uint64_t kExtensionField = 8;
constexpr std::size_t kExtensionWidth = 4;
constexpr std::uint32_t kSectorBits = 0x00FFFFFFu;

constexpr kelvo::RecordField kEntryFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .keptBits = 0xFF000000u},
};
constexpr kelvo::RecordLayout kEntry = {.size = 8, .fields = kEntryFields};

constexpr kelvo::RecordField kFileFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordLayout kFileRecord = {.size = 20, .fields = kFileFields};

// The table of contents' shape and the origin its starts count from.
struct TocShape {
    std::uint64_t entries = 0;
    std::uint64_t fileRecords = 0;
    std::uint32_t firstStart = 0;  // entry 0's stored sector

    std::uint64_t Size() const { return kEntryTable + kEntry.size * entries + kFileRecord.size * fileRecords; }
    std::uint64_t Sectors() const { return kelvo::SectorsFor(Size()); }
    std::uint64_t EntryAt(std::uint64_t j) const { return kEntryTable + kEntry.size * j; }
    std::uint64_t FileRecordAt(std::uint64_t k) const { return EntryAt(entries) + kFileRecord.size * k; }
    // A stored sector counted from the beginning of the file; negative when
    // the entry would lie before the table of contents' end.
    std::int64_t FromFileStart(std::uint32_t stored) const
    {
        return std::int64_t{stored & kSectorBits} - std::int64_t{firstStart & kSectorBits} +
               static_cast<std::int64_t>(Sectors());
    }
};

// A rebuilt TOC lists under the original's names, so its entries can go back
// where they came from.
std::string BaseTableName(const std::string& tableName)
{
    const std::size_t prefix = sizeof kNewFilePrefix - 1;
    if (tableName.size() > prefix && strncasecmp(tableName.c_str(), kNewFilePrefix, prefix) == 0)
        return tableName.substr(prefix);
    return tableName;
}

std::string ExtensionAt(kelvo::InputFile& toc, std::uint64_t fileRecord)
{
    std::string extension = toc.NameInField(fileRecord + kExtensionField, kExtensionWidth);
    std::replace(extension.begin(), extension.end(), '/', '\\');
    return extension;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& toc = context.Input();
    TocShape shape{toc.U32LE(4), toc.U32LE(8)};
    toc.CheckTable(kEntryTable, shape.entries, kEntry.size, "the entry table");
    toc.CheckTable(shape.EntryAt(shape.entries), shape.fileRecords, kFileRecord.size, "the file records");
    if (shape.entries == 0)
        return;
    shape.firstStart = toc.U32LE(kEntryTable);

    const std::string tableName = BaseTableName(context.Arguments().tableName);
    std::uint64_t files = 0;
    for (std::uint64_t j = 0; j < shape.entries; ++j) {
        const std::uint64_t at = shape.EntryAt(j);
        if (toc.U16LE(at + kKindField) != kFileKind)
            continue;
        if (files == shape.fileRecords)
            kelvo::FailDamaged(toc.Path(), "entry " + std::to_string(j) + " is a file beyond the " +
                                               std::to_string(shape.fileRecords) + " file records");
        LbaListEntry entry = kelvo::ReadRecord(toc, at, kEntry, j);
        const std::int64_t start = shape.FromFileStart(entry.startLba);
        if (start < 0)
            kelvo::FailDamaged(toc.Path(), "entry " + std::to_string(j) + " starts inside the table of contents");
        entry.startLba = static_cast<std::uint32_t>(start);

        const std::uint64_t record = shape.FileRecordAt(files++);
        entry.fileSize = kelvo::ReadRecord(toc, record, kFileRecord, j).fileSize;
        entry.fileName = kelvo::FormatEntryName("%s-file%04llu.%s%s", tableName.c_str(),
                                                static_cast<unsigned long long>(j), ExtensionAt(toc, record).c_str(),
                                                entry.fileSize == 0 ? "_folder" : "");
        context.Entries().Add(std::move(entry));
    }
}

TocShape TargetShape(kelvo::RebuildContext& context)
{
    const std::string& path = context.Paths().newPatched;
    if (context.TargetSize() < kEntryTable)
        kelvo::Fail("Code 401t - Error!!! %s ends inside its table of contents", path.c_str());
    TocShape shape{context.TargetU32LE(4), context.TargetU32LE(8)};
    const std::uint64_t room = context.TargetSize() - kEntryTable;
    if (shape.entries > room / kEntry.size ||
        shape.fileRecords > (room - kEntry.size * shape.entries) / kFileRecord.size)
        kelvo::Fail("Code 401t - Error!!! %s ends inside its table of contents", path.c_str());
    if (shape.entries > 0)
        shape.firstStart = context.TargetU32LE(kEntryTable);
    return shape;
}

// A line must name a file entry of the NEW- file's table of contents.
void CheckLine(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const TocShape shape = TargetShape(context);
    const std::uint64_t at = line.values.lbaPos;
    if (at < kEntryTable || at >= shape.EntryAt(shape.entries) || (at - kEntryTable) % kEntry.size != 0 ||
        context.TargetU16LE(at + kKindField) != kFileKind)
        kelvo::Fail("Code 402p - Error!!! the position %08X of line %ld of %s is no file entry of %s",
                    line.values.lbaPos, line.number, context.Paths().relinkList.c_str(),
                    context.Paths().newPatched.c_str());
}

// Where a listed file entry lay and where it goes, in sectors from the
// file's start.
struct MovedFile {
    std::uint64_t oldStart = 0;
    std::uint64_t oldSectors = 0;
    std::uint32_t newStart = 0;
};

// The new start of an entry of another kind that lay at oldStart.
std::uint32_t NewStartOfOther(kelvo::RebuildContext& context, const std::vector<MovedFile>& files, std::uint64_t j,
                              std::int64_t oldStart, std::uint64_t headSectors)
{
    std::uint64_t originalSize = 0;
    if (!GetFileSize(context.Paths().bigFile, originalSize))
        kelvo::Fail("Code 301 - Error Opening %s", context.Paths().bigFile.c_str());
    const auto start = static_cast<std::uint64_t>(std::max<std::int64_t>(oldStart, 0));
    if (oldStart < 0 || start < headSectors || start * kSectorSize >= originalSize)
        return static_cast<std::uint32_t>(oldStart);
    for (const MovedFile& file : files)
        if (start >= file.oldStart && start - file.oldStart < std::max<std::uint64_t>(file.oldSectors, 1))
            return static_cast<std::uint32_t>(start - file.oldStart + file.newStart);
    kelvo::Fail("Code 408k - Error!!! entry %llu of %s is not a file, so it has no list line, and its data at sector "
                "%08llX lies outside the head and outside every listed file: the rebuilt file would not hold it",
                static_cast<unsigned long long>(j), context.Paths().bigFile.c_str(),
                static_cast<unsigned long long>(start));
}

// Every entry moves to the origin the list counts from; then each line's
// entry takes its new start, and its file record its new size.
void MoveEntriesAndWriteLines(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    const TocShape shape = TargetShape(context);
    if (shape.entries == 0)
        return;
    std::string table(static_cast<std::size_t>(kEntry.size * shape.entries), '\0');
    context.ReadTarget(kEntryTable, table.data(), table.size());
    const auto entryAt = [&table](std::uint64_t j) {
        return reinterpret_cast<unsigned char*>(table.data()) + kEntry.size * j;
    };
    const auto isFile = [](const unsigned char* entry) {
        return kelvo::LoadLE16(entry + kKindField) == kFileKind;
    };
    std::vector<std::uint64_t> fileRecordOf(shape.entries, 0);
    std::uint64_t files = 0;
    for (std::uint64_t j = 0; j < shape.entries; ++j)
        if (isFile(entryAt(j)))
            fileRecordOf[j] = files++;
    if (files > shape.fileRecords)
        kelvo::Fail("Code 401t - Error!!! %s lists more file entries than file records",
                    context.Paths().newPatched.c_str());

    std::vector<MovedFile> moved;
    // Empty folders keep their starts, so only data bounds the kept head.
    const std::uint64_t headSectors =
        kelvo::SectorsFor(kelvo::RebuiltHeadOf(lines, kPaddingSectorStarts, context.TargetSize()));
    for (const kelvo::RelinkLine& line : lines) {
        const std::uint64_t j = (line.values.lbaPos - kEntryTable) / kEntry.size;
        const std::int64_t oldStart = shape.FromFileStart(kelvo::LoadLE32(entryAt(j)));
        const std::uint32_t oldSize = context.TargetU32LE(shape.FileRecordAt(fileRecordOf[j]) + 4);
        moved.push_back({static_cast<std::uint64_t>(std::max<std::int64_t>(oldStart, 0)),
                         kelvo::SectorsFor(oldSize), line.values.startLba});
    }
    for (std::uint64_t j = 0; j < shape.entries; ++j) {
        unsigned char* entry = entryAt(j);
        const std::uint32_t stored = kelvo::LoadLE32(entry);
        std::uint32_t start = static_cast<std::uint32_t>(shape.FromFileStart(stored));
        if (!isFile(entry) && !lines.empty())
            start = NewStartOfOther(context, moved, j, shape.FromFileStart(stored), headSectors);
        kelvo::StoreLE32(entry, (stored & ~kSectorBits) | (start & kSectorBits));
    }
    context.Write(kelvo::RelinkLine{}, kEntryTable, table.data(), table.size());

    for (const kelvo::RelinkLine& line : lines) {
        kelvo::WriteRecord(context, line, kEntry);
        kelvo::RelinkLine size = line;
        const std::uint64_t j = (line.values.lbaPos - kEntryTable) / kEntry.size;
        size.values.lbaPos = static_cast<std::uint32_t>(shape.FileRecordAt(fileRecordOf[j]));
        kelvo::WriteRecord(context, size, kFileRecord);
    }
}

constexpr kelvo::PluginDescriptor kGame24Toc = {
    .displayName = "PS2 24 GAMEDATA Group TOC *.TOC",
    .bigFileFilter = KELVO_FILTER("GAMEDATA TOC File(*.TOC)", "*.TOC"),
    .tableFileFilter = KELVO_FILTER("TOC File(*.TOC)", "*.TOC"),
    .padding = kPaddingSectorStarts,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "TOC0 Header", .bigFileExtension = ".toc", .tableFileExtension = ".toc"},
    .extract = ListEntries,
    .magic = {.bytes = "TOC0"},
    .record = kEntry,
    .rebuildLine = CheckLine,
    .afterLines = MoveEntriesAndWriteLines,
    .tableCopy = kelvo::TableCopy::None,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kGame24Toc)
