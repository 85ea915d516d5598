// Silverfall PAK (PSP): a header that locates a table of 12-byte records,
// which usually lies behind the entry data. Little-endian:
//
//   +0   "PACK"
//   +4   u32 table offset (rewritten on rebuild: the table moves to the end)
//   +8   u32 table size in bytes; size / 12 records
//
//   record: +0 u32 (kept), +4 u32 data offset, +8 u32 data size;
//           offset 0 and size 0 is an empty slot
//
// Entries have no names: "file%06d.<ext>" numbered in offset order, the
// extension from their first four bytes. The table travels in a side table
// "<big name>-tmp.tbl" and is appended to NEW-, the header pointing at it.
#include "EntryExtension.h"
#include "ExtractContext.h"
#include "HeadBeforeEntries.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kTableOffsetField = 4;
constexpr std::uint64_t kTableSizeField = 8;
constexpr std::uint64_t kHeaderSize = 12;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields, .lbaPos = 4};

constexpr kelvo::SideTableRule kSideTable = {
    .nameSuffix = "-tmp.tbl",
    .createCode = "Code 102b -",
    .reopenCode = "Code 102c -",
    .missingCode = "Code 401 -",
    .newFileCode = "Code 403 -",
    .writeBack = kelvo::AppendAndPointAt<kTableOffsetField>,
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pak = context.Input();
    const std::uint32_t tableOffset = pak.U32LE(kTableOffsetField);
    const std::uint32_t tableSize = pak.U32LE(kTableSizeField);
    const auto table = kelvo::CopyRegionToSideTable(context, kSideTable, tableOffset, tableSize);

    std::vector<LbaListEntry> entries;
    for (std::uint32_t k = 0; k < tableSize / kRecord.size; ++k) {
        LbaListEntry entry = kelvo::ReadRecord(*table, std::uint64_t{kRecord.size} * k, kRecord, k);
        if (entry.startLba == 0 && entry.fileSize == 0)
            continue;
        entries.push_back(std::move(entry));
    }
    // Names count in offset order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    for (std::size_t n = 0; n < entries.size(); ++n) {
        LbaListEntry& entry = entries[n];
        entry.fileName = kelvo::FormatEntryName(
            "file%06zu.%s", n,
            kelvo::ExtensionOfEntry(pak, kelvo::MagicTable::Silverfall, entry.startLba, entry.fileSize, n));
        context.Entries().Add(std::move(entry));
    }
    // The rebuild points the header at the table.
    kelvo::RequireHeadBeforeEntries(context, kHeaderSize, "the header");
}

constexpr kelvo::PluginDescriptor kSilverfallPak = {
    .displayName = "psp Silverfall DATA |*.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .padding = 0,
    .trailer = {.headerTag = "PACK Header"},
    .extract = ListEntries,
    .magic = {.bytes = "PACK"},
    .record = kRecord,
    .sideTable = &kSideTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kSilverfallPak)
