/*
 * Lists a table of hash words and records as entries sorted by start, leaving each name to the
 * callback, which runs after the record's values are read.
 */
#include "TrBigfile.h"

#include "ExtractContext.h"
#include "MessagePump.h"
#include "RecordAccess.h"

namespace kelvo::trbig {

void ListBigfile(ExtractContext& context, NameEntry name)
{
    InputFile& big = context.Input();
    const std::uint32_t count = big.U32LE(0);
    // 4 + 16 = 20 bytes per entry, so one check covers both arrays.
    big.CheckTable(kHashWords, count, 4 + kRecord.size, "the directory");
    const std::uint64_t records = kHashWords + 4 * std::uint64_t{count};

    for (std::uint32_t i = 0; i < count; ++i) {
        const BigfileEntry where{i, records + kRecord.size * i, kHashWords + 4 * std::uint64_t{i}};
        LbaListEntry entry = ReadRecord(big, where.record, kRecord, i);
        entry.fileName = name(big, entry, where);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
    context.Entries().SortByStartLba();
}

} // namespace kelvo::trbig
