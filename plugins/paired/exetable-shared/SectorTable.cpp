/*
 * Checks the build first, because the table's offset and count hold for that build only, then
 * opens the data archive just to guess extensions.
 */
#include "ExtractContext.h"
#include "RecordAccess.h"
#include "SectorTable.h"

namespace kelvo::exetable {

void ListSectorTable(ExtractContext& context, const SectorTable& table)
{
    InputFile& exe = context.Input();
    RequireBuild(exe, {&table.build, 1});
    InputFile big;
    OpenDataFile(big, context.Paths());
    exe.CheckTable(table.tableOffset, table.count, kSectorRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < table.count; ++i) {
        LbaListEntry entry = ReadRecord(exe, table.tableOffset + std::uint64_t{kSectorRecord.size} * i,
                                        kSectorRecord, i);
        // ExtensionAt needs a byte offset; the unit of 2048 in kSectorRecord turns stored sector 3
        // into 6144.
        entry.fileName =
            FormatEntryName("file%06u.%s", i, ExtensionAt(big, entry.startLba, MagicTable::Castlevania));
        context.Entries().Add(std::move(entry));
    }
}

} // namespace kelvo::exetable
