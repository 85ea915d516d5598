// Ar tonelico II (PS2, SLPS_258.19): the directory of the RPK data file lies
// inside the executable. Two builds are known by their bytes at offset 32:
//
//   E4 AD 8E 00   5881 records from 2584720
//   6C 9D 99 00   2703 records from 3053960
//
//   record (12 bytes)                     <- LbaPos
//     +0  u32 name address (the name lies at address - 0xFF000 in the file,
//         NUL-terminated, '/' between folders)
//     +4  u32 start (2048-byte sectors)
//     +8  u32 size (bytes)
//
// The table is not in data order: entries are listed by start.
#include "ExecutableTable.h"
#include "ExtractContext.h"
#include "RecordAccess.h"

namespace {

struct Build {
    std::string_view bytes;
    std::uint64_t tableOffset;
    std::uint32_t count;
};

constexpr Build kBuilds[] = {
    {std::string_view("\xE4\xAD\x8E\x00", 4), 2584720, 5881},
    {std::string_view("\x6C\x9D\x99\x00", 4), 3053960, 2703},
};
constexpr std::string_view kBuildBytes[] = {kBuilds[0].bytes, kBuilds[1].bytes};

constexpr std::uint32_t kNameBase = 0xFF000;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& exe = context.Input();
    const Build& build = kBuilds[kelvo::exetable::RequireBuild(exe, kBuildBytes)];
    exe.CheckTable(build.tableOffset, build.count, kRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < build.count; ++i) {
        const std::uint64_t record = build.tableOffset + std::uint64_t{kRecord.size} * i;
        LbaListEntry entry = kelvo::ReadRecord(exe, record, kRecord, i);
        entry.fileName = kelvo::exetable::NameAt(exe, exe.U32LE(record), kNameBase, i);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kArTonelico2Bin = {
    .displayName = "PS2 Ar tonelico II SLPS_258.19|*.BIN",
    .bigFileFilter = KELVO_FILTER("RPK File(*.BIN)", "*.BIN"),
    .tableFileFilter = KELVO_FILTER("SLPS_258.19 File(*.19)", "*.19"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = kelvo::exetable::kTrailer,
    .extract = ListEntries,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kArTonelico2Bin)
