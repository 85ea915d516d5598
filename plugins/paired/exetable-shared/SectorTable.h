// Executables whose table is a fixed number of 8-byte records in sectors:
//
//   +0  u24 start (2048-byte sectors)   <- LbaPos
//   +3  u24 length (2048-byte sectors)
//   +6  2 bytes (kept)
//
// Records carry no names: entries are numbered, their extensions guessed
// from their first bytes in the data archive.
#pragma once

#include "ExecutableTable.h"
#include "ExtractContext.h"

namespace kelvo::exetable {

struct SectorTable {
    const char* displayName;
    const char* tableFileFilter;
    std::string_view build;      // the executable's four bytes at offset 32
    std::uint32_t count;
    std::uint64_t tableOffset;   // the first record
};

inline constexpr RecordField kSectorFields[] = {
    {.value = ListValue::StartLba, .offset = 0, .width = 3, .unit = 2048, .fit = Fit::WholeUnits},
    {.value = ListValue::FileSize, .offset = 3, .width = 3, .unit = 2048, .fit = Fit::RoundUp},
};
inline constexpr RecordLayout kSectorRecord = {.size = 8, .fields = kSectorFields};

void ListSectorTable(ExtractContext& context, const SectorTable& table);

template <const SectorTable& table>
void ListSectors(ExtractContext& context)
{
    ListSectorTable(context, table);
}

template <const SectorTable& table>
constexpr PluginDescriptor SectorTableDescriptor()
{
    return {
        .displayName = table.displayName,
        .bigFileFilter = KELVO_FILTER("FILEDATA File(*.BIN)", "*.BIN"),
        .tableFileFilter = table.tableFileFilter,
        .padding = 2048,
        .openMode = kOpenModeTableNamesLists,
        .trailer = kTrailer,
        .extract = ListSectors<table>,
        .record = kSectorRecord,
        .tableCopy = TableCopy::Fresh,
    };
}

} // namespace kelvo::exetable
