// ICO data BF (PS2): a count and a table of 40-byte records, then the entry
// data, all little-endian, no magic:
//
//   +0           u32 entry count N
//   +4 + 40i     record i: name (32 bytes, NUL-terminated unless it fills
//                the field), u32 offset, u32 size
//
// Names are listed as stored.
#include "InputFile.h"
#include "PluginExports.h"

namespace {

constexpr std::uint64_t kCountField = 0;
constexpr std::uint64_t kTableOffset = 4;
constexpr std::size_t kNameWidth = 32;
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 32},
    {.value = kelvo::ListValue::FileSize, .offset = 36},
};
constexpr kelvo::RecordLayout kRecord = {.size = 40, .fields = kFields, .lbaPos = 32};

void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    entry.fileName = record.file.NameInField(record.offset, kNameWidth);
}

constexpr kelvo::FixedTable kTable = {.countField = kCountField, .tableOffset = kTableOffset, .finishEntry = NameEntry};

constexpr kelvo::PluginDescriptor kIcoBf = {
    .displayName = "PS2 ICO DATA |*.BF",
    .bigFileFilter = KELVO_FILTER("BF File(*.BF)", "*.BF"),
    .padding = 2048,
    .trailer = {.headerTag = "No Header"},
    .table = &kTable,
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kIcoBf)
