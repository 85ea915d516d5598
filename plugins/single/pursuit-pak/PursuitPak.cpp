// Pursuit Force PAK (PSP): a header with the entry count, a table of 16-byte
// records, a name area right behind the table, then the entry data.
//
//   +4    u32 entry count N
//   +140  N records: u32 offset, u32 size, u32 (kept), u32 name offset
//         into the name area at 140 + 16 * N
#include "InputFile.h"
#include "PluginExports.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffset = 140;
constexpr std::uint64_t kNameOffsetField = 12;
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kelvo::kStartAndSizeFields};

// The name area lies right behind the table.
void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    entry.fileName = record.file.String(record.tableEnd + record.file.U32LE(record.offset + kNameOffsetField));
    std::replace(entry.fileName.begin(), entry.fileName.end(), ' ', '_');
}

constexpr kelvo::FixedTable kTable = {.countField = kCountField, .tableOffset = kTableOffset, .finishEntry = NameEntry};

constexpr kelvo::PluginDescriptor kPursuitPak = {
    .displayName = "psp Pursuit Force 4 *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .trailer = {.headerTag = "No Header"},
    .table = &kTable,
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kPursuitPak)
