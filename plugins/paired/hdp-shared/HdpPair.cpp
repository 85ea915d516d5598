/*
 * Lists a table's records in ascending start order and ties them by position to a relink list read
 * beforehand. The pairing check needs the sorted entries, and the paired list is written by a
 * callback registered last.
 */
#include "HdpPair.h"

#include "ExtractContext.h"
#include "HedRelinkPairing.h"
#include "RecordAccess.h"

namespace kelvo::hdp {

namespace {

constexpr std::uint64_t kCountField = 0;
constexpr std::uint64_t kTableOffsetField = 4;

} // namespace

void ListHdp(ExtractContext& context, const HdpGame& game)
{
    // Read first: without it there is nothing to pair, and no list is left behind.
    const std::string hedRelinkPath = HedRelinkListPath(context.Arguments());
    std::vector<LbaListEntry> hedEntries = ReadHedRelinkList(hedRelinkPath);

    InputFile& hdp = context.Input();
    const std::uint32_t count = hdp.U32LE(kCountField);
    const std::uint64_t table = hdp.U32LE(kTableOffsetField);
    hdp.CheckTable(table, count, game.record.size, "the record table");
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = ReadRecord(hdp, table + std::uint64_t{game.record.size} * i, game.record, i);
        entry.fileName = FormatEntryName("file%04u.dat", i);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
    CheckPairing(context, hedRelinkPath, hedEntries);
    // The check above must come first, since the move empties hedEntries. The callback holds
    // context by reference, so context must outlive it.
    context.AfterLists([&context, hedEntries = std::move(hedEntries)] { WriteTableRelinkList(context, hedEntries); });
}

} // namespace kelvo::hdp
