// Pursuit Force PAK (PSP): a header with the entry count, a table of 16-byte
// records, a name area right behind the table, then the entry data.
//
//   +4    u32 entry count N
//   +140  N records: u32 offset, u32 size, u32 (kept), u32 name offset
//         into the name area at 140 + 16 * N
#include "PluginExports.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kCountOffset = 4;
constexpr std::uint64_t kTableOffset = 140;
constexpr std::uint64_t kNameOffsetField = 12;
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kelvo::kStartAndSizeFields};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pak = context.Input();
    const std::uint32_t count = pak.U32LE(kCountOffset);
    pak.CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    const std::uint64_t nameArea = kTableOffset + kRecord.size * count;

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kTableOffset + kRecord.size * i;
        LbaListEntry entry = kelvo::ReadRecord(pak, record, kRecord, i);
        entry.fileName = pak.String(nameArea + pak.U32LE(record + kNameOffsetField));
        std::replace(entry.fileName.begin(), entry.fileName.end(), ' ', '_');
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kPursuitPak = {
    .displayName = "psp Pursuit Force 4 *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kPursuitPak)
