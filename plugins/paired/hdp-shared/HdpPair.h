// HDP tables (PS2): a second directory of a data file whose HED table the
// HED/WAD plug-ins list and rebuild.
//
//   +0  u32 record count N
//   +4  u32 record table T
//   T + 12 i: 3-byte start sector, 1 byte (kept), u32 size, 4 bytes (kept)
//
// The records are unnamed and not in start order; they are listed as
// file0000.dat... by table index, sorted by start, and the list ends with one
// empty line. The new starts and sizes come from the HED table's relink list,
// which EXTRACTLBA pairs with the sorted records into this table's own relink
// list (the user runs steps 1 and 4 only).
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"
#include "SectorField.h"

namespace kelvo::hdp {

struct HdpGame {
    const char* displayName;
    RecordLayout record;
};

void ListHdp(ExtractContext& context, const HdpGame& game);

template <const HdpGame& game>
void ListEntries(ExtractContext& context)
{
    ListHdp(context, game);
}

template <const HdpGame& game>
constexpr PluginDescriptor Descriptor()
{
    return {
        .displayName = game.displayName,
        .bigFileFilter = KELVO_FILTER("HDP File(*.HDP)", "*.HDP"),
        .tableFileFilter = KELVO_FILTER("HDP File(*.HDP)", "*.HDP"),
        .openMode = kOpenModeTableNamesLists,
        .trailer = {.headerTag = "No Header"},
        .extract = ListEntries<game>,
        .record = game.record,
        .tableCopy = TableCopy::Fresh,
        .listEndsWithEmptyLine = true,
    };
}

} // namespace kelvo::hdp
