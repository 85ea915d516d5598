// Aeon Flux POD (PS2): a header, the entry data, and a table with the name
// strings behind it that runs to the end of the file, all little-endian:
//
//   +0    "POD" (the fourth byte is not read)
//   +88   u32 entry count N
//   +264  u32 position T of the table
//
//   table at T: N records of 20 bytes: u32 name offset (from the end of the
//   records, T + 20N), u32 size, u32 offset, 8 bytes not read; then the
//   NUL-terminated names. A name ends at its first blank.
//
// The table travels in a side table: the list's LbaPos points at a record's
// size inside that copy, and the patched copy is appended to NEW- with the
// header's T pointing at it.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kCountField = 88;
constexpr std::uint64_t kTableField = 264;
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::StartLba, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 20, .fields = kFields, .lbaPos = 4};

constexpr kelvo::SideTableRule kTableCopy = {
    .nameSuffix = ".fat",
    .createCode = "Code 104 -",
    .reopenCode = "Code 104 -",
    .newFileCode = "Code 401 -",
    .writeBack = kelvo::AppendAndPointAt<kTableField>,
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pod = context.Input();
    const std::uint32_t count = pod.U32LE(kCountField);
    const std::uint32_t tableStart = pod.U32LE(kTableField);
    if (tableStart > pod.Size())
        kelvo::FailDamaged(pod.Path(), "the table lies past the end of the file");
    const auto table = kelvo::CopyRegionToSideTable(context, kTableCopy, tableStart, pod.Size() - tableStart);

    table->CheckTable(0, count, kRecord.size, "the table");
    const std::uint64_t names = std::uint64_t{kRecord.size} * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = std::uint64_t{kRecord.size} * i;
        LbaListEntry entry = kelvo::ReadRecord(*table, record, kRecord, i);
        entry.fileName = table->String(names + table->U32LE(record));
        entry.fileName.erase(std::min(entry.fileName.find(' '), entry.fileName.size()));
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kAeonFluxPod = {
    .displayName = "PS2 Generic Aeon Flux *.POD",
    .bigFileFilter = KELVO_FILTER("POD File(*.POD)", "*.POD"),
    .padding = 32,
    .trailer = {.headerTag = "POD Header"},
    .extract = ListEntries,
    .magic = {.bytes = "POD"},
    .keptHeader = kTableField + 4,
    .record = kRecord,
    .sideTable = &kTableCopy,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kAeonFluxPod)
