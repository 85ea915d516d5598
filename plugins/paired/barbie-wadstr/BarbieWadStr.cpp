// Barbie in the 12 Dancing Princesses (PS2): the STR file holds only entry
// data; its directory is the WAD file, a count and named records one after
// another.
//
//   +0    u32 entry count N
//   +4    N entries:
//           name   NUL-terminated, n bytes with the NUL ('/' between folders)
//           fill   up to the next multiple of 4 of n
//           +0     u32 start (bytes)          <- LbaPos
//           +4     u32 size (bytes)
//           +8     u32 size again
//           +12    4 bytes (kept)
//           ".mib" entries only (lower case), 60 more bytes:
//           +24    u32 listed as the FileID; the rest is kept
//
// The plug-in never opens the STR file; Rebuild File writes its entries back
// to back.
#include "ExtractContext.h"
#include "Padding.h"
#include "PathParts.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

namespace {

constexpr std::uint64_t kCountField = 0;
constexpr std::uint64_t kFirstEntry = 4;
// The smallest entry: a one-byte name, its fill and a 16-byte record.
constexpr std::uint64_t kSmallestEntry = 4 + 16;

// The size is stored twice; the listing takes +4 (the later field wins) and
// the rebuild writes both.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordField kMibFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::FileId, .offset = 24},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};
constexpr kelvo::RecordLayout kMibRecord = {.size = 76, .fields = kMibFields};

const kelvo::RecordLayout& LayoutFor(const std::string& name)
{
    return kelvo::SplitPathExtension(name.c_str()).str() == ".mib" ? kMibRecord : kRecord;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& wad = context.Input();
    const std::uint32_t count = wad.U32LE(kCountField);
    wad.CheckTable(kFirstEntry, count, kSmallestEntry, "the entry table");

    std::uint64_t at = kFirstEntry;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = wad.String(at);
        const std::uint32_t stored = static_cast<std::uint32_t>(name.size() + 1);
        at += kelvo::RoundUpTo(stored, 4);
        kelvo::ToListName(name);
        const kelvo::RecordLayout& layout = LayoutFor(name);
        wad.CheckRange(at, layout.size, "a record");
        LbaListEntry entry = kelvo::ReadRecord(wad, at, layout, i);
        entry.fileName = std::move(name);
        context.Entries().Add(std::move(entry));
        at += layout.size;
    }
}

// The relink line's name tells a ".mib" record, whose FileID goes back too.
void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, LayoutFor(line.values.fileName));
}

constexpr kelvo::PluginDescriptor kBarbieWadStr = {
    .displayName = "PS2 Barbie In The 12 Dancing Princesses *.WAD|*.STR",
    .bigFileFilter = KELVO_FILTER("STR File(*.STR)", "*.STR"),
    .tableFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*.WAD"),
    .padding = 0,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".str", .tableFileExtension = ".wad"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::FreshTableFirst,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kBarbieWadStr)
