// kcap PAK (PS2): a header, a table of 12-byte records, a name area and the
// data. Little-endian:
//
//   +0          "kcap"
//   +12         u32 length of the whole archive (rewritten on rebuild)
//   +16         u32 B: offset of the name area
//   +20         u32 entry count N
//   +24 + 12i   u32 name offset from B, u32 offset, u32 size of entry i
//
// A name area behind the data is carried to the new end by the rebuild, and
// B moved.
#include "CarriedRegions.h"
#include "ExtractContext.h"
#include "FileLengthField.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kLengthField = 12;
constexpr std::uint64_t kNameAreaField = 16;
constexpr std::uint64_t kCountField = 20;
constexpr std::uint64_t kTableOffset = 24;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields, .lbaPos = 4};

std::uint64_t NameAreaEnd(kelvo::InputFile& pak, std::uint64_t nameArea)
{
    return kelvo::EndOfRecordNames(pak, nameArea, kTableOffset, pak.U32LE(kCountField), kRecord.size);
}

constexpr kelvo::PointedRegion kRegions[] = {
    {.what = "the name area", .start = kelvo::HeaderWord{.offset = kNameAreaField}, .end = NameAreaEnd},
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pak = context.Input();
    const std::uint64_t nameArea = pak.U32LE(kNameAreaField);
    const std::uint32_t count = pak.U32LE(kCountField);
    pak.CheckTable(kTableOffset, count, kRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kTableOffset + kRecord.size * std::uint64_t{i};
        LbaListEntry entry = kelvo::ReadRecord(pak, record, kRecord, i);
        entry.fileName = pak.String(nameArea + pak.U32LE(record));
        std::replace(entry.fileName.begin(), entry.fileName.end(), '/', '\\');
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kSpongebobPak = {
    .displayName = "PS2 Spongebob DATA *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .trailer = {.headerTag = "kcap Header"},
    .extract = ListEntries,
    .magic = {.bytes = "kcap"},
    .record = kRecord,
    .regions = kRegions,
    .afterLines = kelvo::StoreFileLengthAt<kLengthField>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kSpongebobPak)
