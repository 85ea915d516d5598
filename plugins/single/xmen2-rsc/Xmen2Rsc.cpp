// X-Men 2 RSC (PS2): a count and fixed 64-byte records. Little-endian:
//
//   +0          u32 entry count N
//   +4 + 64i    u32 offset, u32 size, name (NUL-terminated, inside the record)
//
// A blank ends a name.
#include "InputFile.h"
#include "PluginExports.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kTableOffset = 4;
constexpr std::uint64_t kNameField = 8;
constexpr kelvo::RecordLayout kRecord = {.size = 64, .fields = kelvo::kStartAndSizeFields};

void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    entry.fileName = record.file.NameInField(record.offset + kNameField, kRecord.size - kNameField);
    entry.fileName.resize(std::min(entry.fileName.size(), entry.fileName.find(' ')));
}

constexpr kelvo::FixedTable kTable = {.countField = 0, .tableOffset = kTableOffset, .finishEntry = NameEntry};

constexpr kelvo::PluginDescriptor kXmen2Rsc = {
    // 0x92 is the apostrophe of the Windows-1252 code page.
    .displayName = "PS2 Xman2 Wolverine\x92" "s Revenge *.RSC",
    .bigFileFilter = KELVO_FILTER("RSC File(*.RSC)", "*.RSC"),
    .trailer = {.headerTag = "No Header"},
    .table = &kTable,
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kXmen2Rsc)
