// GGXA BIN (PSP): a block of 32-byte name slots, a table of 24-byte records
// and the data area, whose offsets count from its own start. Little-endian:
//
//   +0                 "GGXA"
//   +16                u32 entry count N
//   +20                u32 record count M (M may exceed N)
//   +32 + 32k          name slot k
//   +32 + 32N + 24i    record i: u32 name slot, u32, u32 size (copy),
//                      u32 size, u32, u32 offset from the data area
//   +32 + 32N + 24M    data area
//
// The data area's start is taken from the header of the file at hand, so the
// rebuilt archive's offsets are stored against its own table.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kCountsField = 16;
constexpr std::uint64_t kSlotsOffset = 32;
constexpr std::uint64_t kSlotSize = 32;
constexpr std::uint32_t kRecordSize = 24;
constexpr std::uint64_t kSlotField = 0;
constexpr std::uint64_t kOffsetField = 20;

struct Layout {
    std::uint64_t table;
    std::uint64_t dataBase;
};

Layout LayoutOf(std::uint32_t entries, std::uint32_t records)
{
    const std::uint64_t table = kSlotsOffset + kSlotSize * entries;
    return {table, table + std::uint64_t{kRecordSize} * records};
}

// The data area lies behind the slots and the records the header counts.
std::uint64_t DataBaseOf(std::span<const unsigned char> header)
{
    return LayoutOf(kelvo::LoadLE32(&header[kCountsField]), kelvo::LoadLE32(&header[kCountsField + 4])).dataBase;
}

// LbaPos points at the size the listing reads (the one declared last);
// REBUILDLBA keeps its copy at +8 equal.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba,
     .offset = kOffsetField,
     .base = {.fromHeader = DataBaseOf, .headerLength = kCountsField + 8}},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kRecord = {.size = kRecordSize, .fields = kFields, .lbaPos = 12};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    const std::uint32_t count = bin.U32LE(kCountsField);
    const std::uint32_t records = bin.U32LE(kCountsField + 4);
    bin.CheckTable(kSlotsOffset, count, kSlotSize, "the name slots");
    const Layout layout = LayoutOf(count, records);
    bin.CheckTable(layout.table, records, kRecordSize, "the record table");
    if (layout.dataBase > UINT32_MAX)
        kelvo::FailDamaged(bin.Path(), "the data area starts beyond the 4 GiB a list position can hold");

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = layout.table + kRecordSize * std::uint64_t{i};
        LbaListEntry entry = kelvo::ReadRecord(bin, record, kRecord, i);
        const std::uint32_t slot = bin.U32LE(record + kSlotField);
        if (slot >= count)
            kelvo::FailDamaged(bin.Path(), "entry " + std::to_string(i) + " names slot " + std::to_string(slot) +
                                               " of " + std::to_string(count));
        entry.fileName = bin.NameInField(kSlotsOffset + kSlotSize * slot, kSlotSize);
        std::replace(entry.fileName.begin(), entry.fileName.end(), ' ', '_');
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kInvadersBin = {
    .displayName = "psp Space Invaders Extreme |*.BIN",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .padding = 16,
    .trailer = {.headerTag = "GGXA Header"},
    .extract = ListEntries,
    .magic = {.bytes = "GGXA"},
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kInvadersBin)
