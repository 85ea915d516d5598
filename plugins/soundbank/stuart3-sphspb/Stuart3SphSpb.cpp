// Stuart Little 3 (PS2) sound banks: the header file SPH holds the table, the
// SPB the sound data. No signature; only the SPH is read.
//
//   +4        u32 entry count N
//   +8 + 16i  N records:
//             +0   u32 offset of the sound in the SPB (bytes)
//             +4   u32 size (bytes)
//             +8   u32 unknown (kept)
//             +12  u16 sound id, listed as the FileID and written back
//             +14  2 bytes unknown (kept)
//
// Entries are named File%06d.vag by their place in the table.
#include "PluginExports.h"

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffset = 8;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    // An id wider than 16 bits is refused on rebuild, not cut short.
    {.value = kelvo::ListValue::FileId, .offset = 12, .width = 2},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

constexpr kelvo::FixedTable kTable = {
    .countField = kCountField, .tableOffset = kTableOffset, .what = "the sound table", .nameFormat = "File%06u.vag"};

constexpr kelvo::PluginDescriptor kStuart3SphSpb = {
    .displayName = "PS2 Stuart Little 3 Big Photo Adventure *.SPH|*.SPB",
    .bigFileFilter = KELVO_FILTER("STR File(*.SPB)", "*.SPB"),
    .tableFileFilter = KELVO_FILTER("SPH File(*.SPH)", "*.SPH"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".spb", .tableFileExtension = ".sph"},
    .table = &kTable,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::FreshTableFirst,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kStuart3SphSpb)
