// Quake 2 PAK (PS2 port): a 12-byte header, the entry data, and a directory
// of 64-byte records that usually lies behind the data, all little-endian:
//
//   +0   "PACK"
//   +4   u32 position of the directory
//   +8   u32 length of the directory in bytes (records: length / 64; a
//        partial record at the end is carried along but not listed)
//
//   directory record: +0 name (56 bytes, NUL-terminated unless it fills the
//   field), +56 u32 offset, +60 u32 size
//
// Rebuild File does not carry a directory behind the data, so it travels in
// a side table: the list's LbaPos points into that copy, and the patched
// copy is appended to NEW- with the header's position pointing at it.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

namespace {

constexpr std::uint64_t kDirectoryField = 4;
constexpr std::uint64_t kLengthField = 8;
constexpr std::size_t kNameWidth = 56;
constexpr std::uint64_t kHeaderSize = 12;
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 56},
    {.value = kelvo::ListValue::FileSize, .offset = 60},
};
constexpr kelvo::RecordLayout kRecord = {.size = 64, .fields = kFields, .lbaPos = 56};

constexpr kelvo::SideTableRule kDirectoryCopy = {
    .nameSuffix = "-fat",
    .newFileCode = "Code 401 -",
    .writeBack = kelvo::AppendAndPointAt<kDirectoryField>,
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pak = context.Input();
    const std::uint32_t position = pak.U32LE(kDirectoryField);
    const std::uint32_t length = pak.U32LE(kLengthField);
    const auto directory = kelvo::CopyRegionToSideTable(context, kDirectoryCopy, position, length);

    const std::uint32_t count = length / kRecord.size;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = std::uint64_t{kRecord.size} * i;
        LbaListEntry entry = kelvo::ReadRecord(*directory, record, kRecord, i);
        entry.fileName = directory->NameInField(record, kNameWidth);
        kelvo::ToListName(entry.fileName);
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kQuake2Pak = {
    .displayName = "PS2 Quake 2 Pak0 *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .padding = 0,
    .trailer = {.headerTag = "PACK Header"},
    .extract = ListEntries,
    .magic = {.bytes = "PACK"},
    .keptHeader = kHeaderSize,
    .record = kRecord,
    .sideTable = &kDirectoryCopy,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kQuake2Pak)
