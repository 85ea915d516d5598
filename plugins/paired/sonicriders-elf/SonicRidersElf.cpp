// Sonic Riders (PS2): the directories of the DAT files lie inside the
// executable (SLUS_213.31, or SLES_529.50), one table per DAT file. The
// executable's name picks the build; in the US build the DAT file's whole
// name picks the table, in the other its sixth character does.
//
//   record (16 bytes)
//     +0   u32 name address (the name lies at address - 0xFFF80 in the
//          file, NUL-terminated, '/' between folders)
//     +4   u32 (not read)
//     +8   u32 start (2048-byte sectors)   <- LbaPos
//     +12  u32 size (bytes)
//
// Entries are the stored name followed by the table's suffix. Every DAT
// file's rebuild patches the same NEW- copy of the executable.
#include "ExecutableTable.h"
#include "ExtractContext.h"
#include "RecordAccess.h"
#include "SharedTableCopy.h"

namespace {

struct Table {
    std::string_view dataFile;  // US build: the DAT file's name
    char sixth;                 // other build: the DAT file's sixth character
    std::uint32_t count;
    std::uint64_t offset;
    const char* suffix;
};

constexpr Table kUsTables[] = {
    {"MFONT.DAT", 0, 36, 3481024, ".DAT"},       {"PLAYER.DAT", 0, 1053, 3490080, ".DAT"},
    {"SELTITLE.DAT", 0, 33, 3507248, ".DAT"},    {"SND.DAT", 0, 138, 3509712, ""},
    {"STAGE.DAT", 0, 76, 3512576, ".DAT"},       {"STSCRIPT.DAT", 0, 274, 3516032, ".DAT"},
    {"STTEX.DAT", 0, 38, 3520768, ".DAT"},       {"SURVIVAL.DAT", 0, 30, 3521664, ".DAT"},
    {"TAG.DAT", 0, 26, 3522400, ".DAT"},         {"UTEX.DAT", 0, 16, 3522992, ".DAT"},
};
// These suffixes have no dot; lists made before keep their names.
constexpr Table kOtherTables[] = {
    {"", '0', 622, 3519136, "DAT"},
    {"", '1', 30, 3524112, "PSS"},
    {"", '2', 40, 3524352, "PSS"},
};

constexpr std::string_view kDiscNames[] = {"SLES_529.50", "SLUS_213.31"};
constexpr std::uint32_t kNameBase = 0xFFF80;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields, .lbaPos = 8};

const Table& TableOf(const kelvo::PluginArguments& arguments)
{
    using kelvo::exetable::UpperAt;
    const std::string_view dataFile = arguments.bigName;
    if (UpperAt(arguments.tableName, 2) == 'U') {
        for (const Table& table : kUsTables)
            if (kelvo::exetable::SameNameAnyCase(dataFile, table.dataFile))
                return table;
    } else {
        for (const Table& table : kOtherTables)
            if (UpperAt(dataFile, 5) == table.sixth)
                return table;
    }
    kelvo::exetable::FailUnknownDataFile(arguments);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& exe = context.Input();
    kelvo::InputFile dat;
    kelvo::exetable::OpenDataFile(dat, context.Paths());
    kelvo::exetable::RequireDiscName(context.Arguments(), kDiscNames);
    const Table& table = TableOf(context.Arguments());
    exe.CheckTable(table.offset, table.count, kRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < table.count; ++i) {
        const std::uint64_t record = table.offset + std::uint64_t{kRecord.size} * i;
        LbaListEntry entry = kelvo::ReadRecord(exe, record, kRecord, i);
        entry.fileName = kelvo::exetable::NameAt(exe, exe.U32LE(record), kNameBase, i) + table.suffix;
        context.Entries().Add(std::move(entry));
    }
    const DerivedFileNames& paths = context.Paths();
    context.AfterLists([&paths] { kelvo::KeepSharedTableCopy(paths); });
}

constexpr kelvo::PluginDescriptor kSonicRidersElf = {
    .displayName = "PS2 Sonic Riders SLUS_213.31 *.ELF | *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT(*.DAT)", "*.DAT"),
    .tableFileFilter = KELVO_FILTER("ELF File(*3.*)", "*3.*"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = kelvo::exetable::kTrailer,
    .extract = ListEntries,
    .magic = kelvo::exetable::kElfMagic,
    .record = kRecord,
    .rebuildWhole = kelvo::RebuildSharedTableCopy,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kSonicRidersElf)
