/*
 * Lists a DIR file's records in table order, with the offsets and record layout taken from the
 * DirTable it is given. The bounds of the whole table are checked once, before the first record is
 * read.
 */
#include "DirWadPair.h"
#include "ExtractContext.h"
#include "RecordAccess.h"

#include <algorithm>

namespace kelvo::dirwad {

namespace {

// Bytes of a record that the walk reads.
std::uint64_t ReadSpan(const DirTable& table)
{
    std::uint64_t span = table.nameWidth;
    for (const RecordField& field : table.record.fields)
        span = std::max<std::uint64_t>(span, field.offset + field.width);
    return span;
}

} // namespace

void ListDirTable(ExtractContext& context, const DirTable& table)
{
    InputFile& dir = context.Input();
    const std::uint32_t count = dir.U32LE(table.countField);
    // An empty table must return here, as count - 1 would wrap around below.
    if (count == 0)
        return;
    const std::uint64_t lastRecord = table.tableOffset + std::uint64_t{table.record.size} * (count - 1);
    // The last record may be cut short, as long as the bytes ReadSpan counts are there.
    if (lastRecord + ReadSpan(table) > dir.Size())
        FailDamaged(dir.Path(), "its count of " + std::to_string(count) + " entries reaches past the end of the file");

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = table.tableOffset + std::uint64_t{table.record.size} * i;
        LbaListEntry entry = ReadRecord(dir, record, table.record, i);
        if (table.nameWidth == 0) {
            entry.fileName = FormatEntryName("file%04u.dat", i);
        } else {
            entry.fileName = dir.NameInField(record, table.nameWidth);
            kelvo::ToListName(entry.fileName);
        }
        context.Entries().Add(std::move(entry));
    }
}

} // namespace kelvo::dirwad
