// DIR/WAD pairs (PS2): the WAD file holds only entry data; its directory is
// the DIR file, a count and fixed records. The walk reads only the DIR file.
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"

namespace kelvo::dirwad {

struct DirTable {
    const char* displayName;
    std::uint64_t countField;    // u32 entry count
    std::uint64_t tableOffset;   // the first record
    RecordLayout record;
    std::size_t nameWidth;       // a NUL-terminated name at the record's start; 0: entries are numbered
};

void ListDirTable(ExtractContext& context, const DirTable& table);

template <const DirTable& table>
void ListEntries(ExtractContext& context)
{
    ListDirTable(context, table);
}

template <const DirTable& table>
constexpr PluginDescriptor Descriptor()
{
    return {
        .displayName = table.displayName,
        .bigFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*.WAD"),
        .tableFileFilter = KELVO_FILTER("DIR File(*.DIR)", "*.DIR"),
        .openMode = kOpenModeTableNamesLists,
        .trailer = {.headerTag = "No Header", .bigFileExtension = ".wad", .tableFileExtension = ".dir"},
        .extract = ListEntries<table>,
        .record = table.record,
        .tableCopy = TableCopy::Fresh,
    };
}

} // namespace kelvo::dirwad
