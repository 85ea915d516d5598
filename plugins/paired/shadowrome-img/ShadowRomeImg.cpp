// Shadow of Rome (PS2): the directories of the IMG files lie inside the
// executable (SLUS_209.02, or SLES_529.50 for Europe), one table per IMG
// file. The executable's name picks the region, the sixth character of the
// IMG file's name the table:
//
//   sixth   Europe             US                 extension
//   '0'     622 at 3519136     623 at 3516448     the entry's first 4 bytes
//   '1'     30 at 3524112      30 at 3521440      PSS
//   '2'     40 at 3524352      40 at 3521680      PSS
//
//   record (8 bytes)                      <- LbaPos
//     +0  u32 start (2048-byte sectors)
//     +4  u32 length (2048-byte sectors)
//
// Entries are "FILE%04u.<extension>". Every IMG file's rebuild patches the
// same NEW- copy of the executable.
#include "ExecutableTable.h"
#include "ExtractContext.h"
#include "RecordAccess.h"
#include "SharedTableCopy.h"

#include <algorithm>

namespace {

struct Table {
    char sixth;
    std::uint32_t count;
    std::uint64_t offset;
    bool extensionFromData;  // else "PSS"
};

constexpr Table kEuropeanTables[] = {{'0', 622, 3519136, true}, {'1', 30, 3524112, false}, {'2', 40, 3524352, false}};
constexpr Table kUsTables[] = {{'0', 623, 3516448, true}, {'1', 30, 3521440, false}, {'2', 40, 3521680, false}};

constexpr std::string_view kDiscNames[] = {"SLES_529.50", "SLUS_209.02"};

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 4, .unit = 2048, .fit = kelvo::Fit::RoundUp},
};
constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kFields};

const Table& TableOf(const kelvo::PluginArguments& arguments)
{
    using kelvo::exetable::UpperAt;
    const bool us = UpperAt(arguments.tableName, 2) == 'U';
    for (const Table& table : us ? kUsTables : kEuropeanTables)
        if (UpperAt(arguments.bigName, 5) == table.sixth)
            return table;
    kelvo::exetable::FailUnknownDataFile(arguments);
}

// The entry's first four bytes up to a NUL, as the list writes names; an
// entry that does not hold four bytes in the IMG file gets "dat".
std::string ExtensionFromData(kelvo::InputFile& img, std::uint32_t start)
{
    if (start > img.Size() || img.Size() - start < 4)
        return "dat";
    char bytes[4];
    img.Read(start, bytes, sizeof bytes);
    std::string extension(bytes, std::find(bytes, bytes + 4, '\0'));
    kelvo::ToListName(extension);
    return extension;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& exe = context.Input();
    kelvo::InputFile img;
    kelvo::exetable::OpenDataFile(img, context.Paths());
    kelvo::exetable::RequireDiscName(context.Arguments(), kDiscNames);
    const Table& table = TableOf(context.Arguments());
    exe.CheckTable(table.offset, table.count, kRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < table.count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(exe, table.offset + std::uint64_t{kRecord.size} * i, kRecord, i);
        const std::string extension = table.extensionFromData ? ExtensionFromData(img, entry.startLba) : "PSS";
        entry.fileName = kelvo::FormatEntryName("FILE%04u.%s", i, extension.c_str());
        context.Entries().Add(std::move(entry));
    }
    const DerivedFileNames& paths = context.Paths();
    context.AfterLists([&paths] { kelvo::KeepSharedTableCopy(paths); });
}

constexpr kelvo::PluginDescriptor kShadowRomeImg = {
    .displayName = "PS2 Shadow Of Rome pal|ntsc *.ELF | *.IMG",
    .bigFileFilter = KELVO_FILTER("IMG(*.IMG)", "*.IMG"),
    .tableFileFilter = KELVO_FILTER("ELF File(*9.*)", "*9.*"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = kelvo::exetable::kTrailer,
    .extract = ListEntries,
    .magic = kelvo::exetable::kElfMagic,
    .record = kRecord,
    .rebuildWhole = kelvo::RebuildSharedTableCopy,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kShadowRomeImg)
