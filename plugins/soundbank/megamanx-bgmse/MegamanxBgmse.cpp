// Mega Man X Collection (PS2) music and effect banks: one file that starts
// with "PACK" and a flat table of 12-byte records.
//
//   +0        "PACK"
//   +8        u32 entry count N
//   +12 + 12i N records:
//             +0  u32 offset in the bank (bytes)
//             +4  u32 size (bytes); 0xFFFFFFEB marks a slot without data
//             +8  u32 unknown (kept)
//
// Entries are named file%04d.vag by their place in the table. A slot without
// data lists as size 0 and keeps its marker when it still has none after the
// rebuild, so the game goes on seeing an empty slot.
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <span>

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffset = 12;
constexpr std::uint32_t kNoDataSize = 0xFFFFFFEB;
constexpr std::uint32_t kSizeField = 4;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = kSizeField},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields};
// The same record with its size left alone.
constexpr kelvo::RecordLayout kStartOnly = {.size = 12, .fields = std::span(kFields).first(1)};

void ListEmptySlotAsEmpty(const kelvo::TableRecord&, LbaListEntry& entry)
{
    if (entry.fileSize == kNoDataSize)
        entry.fileSize = 0;
}

constexpr kelvo::FixedTable kTable = {.countField = kCountField,
                                      .tableOffset = kTableOffset,
                                      .nameFormat = "file%04u.vag",
                                      .finishEntry = ListEmptySlotAsEmpty};

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    if (line.values.fileSize == 0 &&
        context.TargetU32LE(std::uint64_t{line.values.lbaPos} + kSizeField) == kNoDataSize)
        return kelvo::WriteRecord(context, line, kStartOnly);
    kelvo::WriteRecord(context, line, kRecord);
}

constexpr kelvo::PluginDescriptor kMegamanxBgmse = {
    .displayName = "PS2 Mega Man X Collection BGM|SE *.BIN",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .padding = 2048,
    .trailer = {.headerTag = "PACK Header"},
    .magic = {.bytes = "PACK"},
    .table = &kTable,
    .record = kRecord,
    .rebuildLine = WriteEntry,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kMegamanxBgmse)
