// Valkyrie Profile PFS (PSP): a header, the entry data in 2048-byte sectors,
// and at the end a table of start sectors, all little-endian:
//
//   +0   "MakePfs"
//   +32  u32 entry count N
//   +36  u32 sector TS where the table starts; it runs to the end of the file
//
//   table: u32 start sector of entry i at 4i
//
// There are no sizes and no names: an entry ends where the next one starts
// (the last one at the table), and entries are named by number with an
// extension guessed from their first four bytes.
//
// The table travels in a side table: the list's LbaPos points into that
// copy, and the patched copy is appended to NEW- on a sector boundary, with
// the header's TS pointing at it. Sizes follow from the starts, so only the
// starts are written.
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

namespace {

constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kCountField = 32;
constexpr std::uint64_t kTableSectorField = 36;
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .unit = kSector, .fit = kelvo::Fit::WholeUnits},
};
constexpr kelvo::RecordLayout kRecord = {.size = 4, .fields = kFields};

constexpr kelvo::SideTableRule kStartTable = {
    .nameSuffix = "-fat",
    .newFileCode = "Code 401 -",
    .writeBack = kelvo::AppendAndPointAt<kTableSectorField, kSector>,
};

const char* ExtensionOf(kelvo::InputFile& pfs, const LbaListEntry& entry)
{
    // The bytes behind a shorter entry belong to another one.
    if (entry.fileSize < 4)
        return "dat";
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Valkyrie, pfs.U32LE(entry.startLba));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pfs = context.Input();
    const std::uint32_t tableSector = pfs.U32LE(kTableSectorField);
    const std::uint64_t tableStart = tableSector * kSector;
    if (tableStart > pfs.Size())
        kelvo::FailDamaged(pfs.Path(), "the start table lies past the end of the file");
    const auto table = kelvo::CopyRegionToSideTable(context, kStartTable, tableStart, pfs.Size() - tableStart);

    const std::uint32_t count = pfs.U32LE(kCountField);
    table->CheckTable(0, count, kRecord.size, "the start table");
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(*table, kRecord.size * std::uint64_t{i}, kRecord, i);
        const std::uint64_t end = i + 1 < count ? table->U32LE(kRecord.size * (i + 1)) * kSector : tableStart;
        if (end < entry.startLba)
            kelvo::FailDamaged(pfs.Path(), "entry " + std::to_string(i) + " ends before it starts");
        if (end > pfs.Size())
            kelvo::FailDamaged(pfs.Path(), "entry " + std::to_string(i) + " runs past the end of the file");
        entry.fileSize = static_cast<std::uint32_t>(end - entry.startLba);
        entry.fileName = kelvo::FormatEntryName("File%06u.%s", i, ExtensionOf(pfs, entry));
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kValkyriePfs = {
    .displayName = "psp Valkyrie Profile Lenneth *.PFS",
    .bigFileFilter = KELVO_FILTER("PSPVAL1 File(*.PFS)", "*.PFS"),
    .padding = 2048,
    .trailer = {.headerTag = "MakePfs Header"},
    .extract = ListEntries,
    .magic = {.bytes = "MakePfs"},
    .keptHeader = kTableSectorField + 4,
    .record = kRecord,
    .sideTable = &kStartTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kValkyriePfs)
