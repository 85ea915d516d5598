// A directory that is one table of fixed-size records, counted by a header
// word: a descriptor that declares its table this way needs no walk of its own
// (FixedTableWalk.h lists it).
//
//   constexpr kelvo::FixedTable kTable = {.countField = 8, .tableOffset = 12, .nameFormat = "file%04u.vag"};
#pragma once

#include "RecordLayout.h"

#include <bit>
#include <cstdint>

struct LbaListEntry;

namespace kelvo {

class InputFile;

// One record the walk has read, for the format to name.
struct TableRecord {
    InputFile& file;
    std::uint64_t offset;    // the record's first byte
    std::uint32_t index;     // its place in the table
    std::uint64_t tableEnd;  // behind the last record
};

struct FixedTable {
    static constexpr std::uint64_t kNoField = ~std::uint64_t{0};

    std::uint64_t countField = 0;             // the header word holding the record count
    int countWidth = 4;
    std::endian countOrder = std::endian::little;
    std::uint64_t tableOffset = 0;            // the first record's fixed place
    std::uint64_t tableField = kNoField;      // or: a u32 little-endian header word holds it
    std::uint32_t tableUnit = 1;              // bytes one unit of that word counts
    const char* what = "the entry table";
    // The record as listed, where the listing reads fewer fields than the
    // descriptor's record writes.
    const RecordLayout* listed = nullptr;
    // Names by the record's number ("file%04u.vag"), or by the format's own
    // function, which may also adjust the values it read.
    const char* nameFormat = nullptr;
    void (*finishEntry)(const TableRecord& record, LbaListEntry& entry) = nullptr;
    // Entries listed from the smallest start up (Rebuild File keeps the head
    // up to the first one).
    bool sortByStart = false;
    // Names the head (header and table) that must lie before the first
    // entry, where the rebuild patches the table in the head it keeps.
    const char* keptHead = nullptr;
    // Multi-part archives: the part word index record 0 carries (0: one file).
    // Their FileID is the part, and the rebuild moves every entry into part 0.
    std::uint32_t multiPartWord = 0;
};

} // namespace kelvo
