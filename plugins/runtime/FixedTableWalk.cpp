#include "FixedTableWalk.h"

#include "ByteOrder.h"
#include "FirstPart.h"
#include "HeadBeforeEntries.h"
#include "MessagePump.h"
#include "RecordAccess.h"

namespace kelvo {

void ListFixedTable(ExtractContext& context, const PluginDescriptor& descriptor)
{
    const FixedTable& table = *descriptor.table;
    const RecordLayout& layout = table.listed ? *table.listed : descriptor.record;
    InputFile& file = context.Input();
    if (table.multiPartWord != 0)
        RequireFirstPartOpened(context, 0u);

    unsigned char countBytes[4];
    file.Read(table.countField, countBytes, static_cast<std::size_t>(table.countWidth));
    const auto count = static_cast<std::uint32_t>(LoadUnsigned(countBytes, table.countWidth, table.countOrder));
    const std::uint64_t first = table.tableField == FixedTable::kNoField
                                    ? table.tableOffset
                                    : std::uint64_t{file.U32LE(table.tableField)} * table.tableUnit;
    file.CheckTable(first, count, layout.size, table.what);

    const std::uint64_t tableEnd = first + std::uint64_t{layout.size} * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TableRecord record{file, first + std::uint64_t{layout.size} * i, i, tableEnd};
        LbaListEntry entry = ReadRecord(file, record.offset, layout, i);
        if (table.nameFormat)
            entry.fileName = FormatEntryName(table.nameFormat, i);
        if (table.finishEntry)
            table.finishEntry(record, entry);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
    if (table.sortByStart)
        context.Entries().SortByStartLba();
    if (table.multiPartWord != 0)
        context.Entries().SetMultiPartRecord(table.multiPartWord);
    if (table.keptHead)
        RequireHeadBeforeEntries(context, tableEnd, table.keptHead);
}

} // namespace kelvo
