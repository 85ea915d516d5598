// Xiaolin Showdown WAD (PSP): a header with 16-byte records, a name
// directory on the next sector boundary, and the entry data in 2048-byte
// sectors, all little-endian, no magic:
//
//   +0                 u32 record count N; record 0 is the archive's root,
//                      records 1 .. N-1 are the entries
//   +16                u32 B: sectors between the name directory and the data
//   +24 + 16(j-1)      record of entry j: u32 size, u32 unused,
//                      u32 sectors it occupies, u32 not read
//
//   name directory at H = (16N + 4) rounded up to a sector: u32 name offsets,
//   word 0 for the root, word 3 + (j-1) for entry j; the NUL-terminated names
//   at H + 4N + 8 + offset
//
// The records hold no positions: entry 1 starts at H + B sectors and each
// next one behind the previous one's sectors, the layout Rebuild File makes
// from the list. So a rebuild writes only sizes and sector counts.
// Entries are listed as "root\name", the root with ':' as '$'.
#include "ExtractContext.h"
#include "Padding.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kCountField = 0;
constexpr std::uint64_t kGapField = 16;
constexpr std::uint64_t kTableOffset = 24;
constexpr std::uint64_t kSectorsField = 8;
// The sector count is the size rounded up to sectors; the listing reads the
// size in bytes, the field declared last.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = kSectorsField, .unit = kSector, .fit = kelvo::Fit::RoundUp},
    {.value = kelvo::ListValue::FileSize, .offset = 0},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

std::string RootFolder(std::string root)
{
    std::replace(root.begin(), root.end(), '/', '\\');
    std::replace(root.begin(), root.end(), ':', '$');
    return root;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& wad = context.Input();
    const std::uint32_t records = wad.U32LE(kCountField);
    if (records <= 1)
        return;
    const std::uint32_t entries = records - 1;
    wad.CheckTable(kTableOffset, entries, kRecord.size, "the records");

    const std::uint64_t directory = kelvo::RoundUpTo(16 * std::uint64_t{records} + 4, kSector);
    wad.CheckTable(directory + 12, entries, 4, "the name directory");
    const std::uint64_t names = directory + 4 * std::uint64_t{records} + 8;
    const std::string root = RootFolder(wad.String(names + wad.U32LE(directory)));

    std::uint64_t position = directory + wad.U32LE(kGapField) * kSector;
    for (std::uint32_t j = 1; j <= entries; ++j) {
        const std::uint64_t record = kTableOffset + kRecord.size * (j - 1);
        if (position > UINT32_MAX)
            kelvo::FailDamaged(wad.Path(), "entry " + std::to_string(j) + " starts beyond 4 GiB");
        LbaListEntry entry = kelvo::ReadRecord(wad, record, kRecord, j);
        entry.startLba = static_cast<std::uint32_t>(position);
        std::string name = wad.String(names + wad.U32LE(directory + 12 + 4 * std::uint64_t{j - 1}));
        name.erase(std::min(name.find(' '), name.size()));
        std::replace(name.begin(), name.end(), '/', '\\');
        entry.fileName = root + "\\" + name;
        context.Entries().Add(std::move(entry));
        position += wad.U32LE(record + kSectorsField) * kSector;
    }
}

constexpr kelvo::PluginDescriptor kXiaolinWad = {
    .displayName = "psp Xiaolin Showdown |*.WAD",
    .bigFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*.WAD"),
    .padding = 2048,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kXiaolinWad)
