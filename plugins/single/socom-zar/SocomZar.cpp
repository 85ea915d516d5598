// ZAR (PSP): a 100-byte header, a block of B bytes (names), a table of 16-byte
// records out of data order, then the data area at the next 2048-byte
// boundary; record offsets count from the data area. Little-endian:
//
//   +4                  u32 A: record count the data area is placed after
//   +8                  u32 B: length of the block behind the header
//   +12                 u32 C: base of the name offsets
//   +100 + B + 12       u32 entry count N
//   +100 + B + 16 + 16i u32 name offset (name at 100 + offset - C),
//                       u32 offset from the data area, u32 size, u32 (kept)
//   data area           100 + 16A + B, rounded up to 2048
//
// Entries are listed in data order; each name carries its table place. Each
// record points at its name on its own, so names that lie behind the data
// cannot be moved by one word: the rebuild refuses such an archive.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "Padding.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>
#include <span>

namespace {

constexpr std::uint64_t kHeaderSize = 100;
constexpr std::uint64_t kCountsField = 4;  // A, B, C
constexpr std::uint64_t kDataAlignment = 2048;
// "%06d-" takes seven of the list's name bytes.
constexpr std::size_t kMaxStoredName = kelvo::kMaxNameLength - 7;

// The data area lies behind the header, the records A counts and the block.
std::uint64_t DataBaseOf(std::span<const unsigned char> header)
{
    const std::uint64_t end = kHeaderSize + 16 * std::uint64_t{kelvo::LoadLE32(&header[kCountsField])} +
                              kelvo::LoadLE32(&header[kCountsField + 4]);
    return kelvo::RoundUpTo(end, kDataAlignment);
}

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba,
     .offset = 4,
     .base = {.fromHeader = DataBaseOf, .headerLength = kCountsField + 8}},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields, .lbaPos = 4};

struct Table {
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
    std::uint32_t nameBase = 0;
};

Table TableOf(kelvo::InputFile& zar)
{
    const std::uint32_t block = zar.U32LE(kCountsField + 4);
    Table table{kHeaderSize + block + 16, 0, zar.U32LE(kCountsField + 8)};
    table.count = zar.U32LE(table.offset - 4);
    zar.CheckTable(table.offset, table.count, kRecord.size, "the entry table");
    return table;
}

std::uint64_t NameAt(const Table& table, std::uint32_t nameOffset)
{
    return kHeaderSize + static_cast<std::uint32_t>(nameOffset - table.nameBase);
}

// From the first name to the end of the last one, wherever they lie.
kelvo::RegionSpan NamesSpan(kelvo::InputFile& zar)
{
    const Table table = TableOf(zar);
    kelvo::RegionSpan span{UINT64_MAX, 0};
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const std::uint64_t name = NameAt(table, zar.U32LE(table.offset + kRecord.size * std::uint64_t{i}));
        span.start = std::min(span.start, name);
        span.end = std::max(span.end, name + zar.String(name, kMaxStoredName).size() + 1);
    }
    return table.count == 0 ? kelvo::RegionSpan{} : span;
}

constexpr kelvo::PointedRegion kRegions[] = {
    {.what = "the entry names", .locate = NamesSpan},
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& zar = context.Input();
    const Table table = TableOf(zar);
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const std::uint64_t record = table.offset + kRecord.size * std::uint64_t{i};
        LbaListEntry entry = kelvo::ReadRecord(zar, record, kRecord, i);
        std::string name = zar.String(NameAt(table, zar.U32LE(record)), kMaxStoredName);
        std::replace(name.begin(), name.end(), '!', 'A');
        entry.fileName = kelvo::FormatEntryName("%06u-%s", i, name.c_str());
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kSocomZar = {
    .displayName = "psp SOCOM Fireteam Bravo 2 *.ZAR",
    .bigFileFilter = KELVO_FILTER("ZAR File(*.ZAR)", "*.ZAR"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .regions = kRegions,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kSocomZar)
