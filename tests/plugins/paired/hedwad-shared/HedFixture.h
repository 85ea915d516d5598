// HED tables built from their layout: records of start field, size and
// NUL-terminated name, each followed by a gap, then the end marker FF FF FF FF.
// The pair builder also lays the entries' data out in a WAD file, each entry
// on a 2048-byte boundary, for tests that run all four steps.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hedfixture {

struct HedRecord {
    std::uint32_t startField;
    std::uint32_t size;
    std::string name;          // stored as is, NUL added
    std::string gap = std::string(4, '\0'); // after the NUL, before the next record or the end marker
};

struct HedTable {
    std::string bytes;
    std::vector<std::uint32_t> positions; // of each record's first byte
};

inline HedTable MakeHed(const std::vector<HedRecord>& records)
{
    kit::FixtureBytes hed;
    HedTable table;
    for (const HedRecord& record : records) {
        table.positions.push_back(static_cast<std::uint32_t>(hed.Size()));
        hed.U32LE(record.startField).U32LE(record.size).CStr(record.name).Raw(record.gap);
    }
    hed.U32LE(0xFFFFFFFF);
    table.bytes = hed.Bytes();
    return table;
}

enum class StartUnit { Bytes, Sectors };

struct HedPayload {
    std::string name;
    std::string data;
};

struct HedWadFiles {
    HedTable hed;
    std::string wad;
};

// The WAD from offset 0; each record's start field counts bytes or sectors.
inline HedWadFiles MakeHedWad(const std::vector<HedPayload>& entries, StartUnit unit)
{
    std::vector<HedRecord> records;
    kit::FixtureBytes wad;
    for (const HedPayload& e : entries) {
        wad.PadTo((wad.Size() + 2047) / 2048 * 2048);
        const auto start = static_cast<std::uint32_t>(wad.Size());
        records.push_back({unit == StartUnit::Sectors ? start / 2048 : start,
                           static_cast<std::uint32_t>(e.data.size()), e.name});
        wad.Raw(e.data);
    }
    return {MakeHed(records), wad.Bytes()};
}

} // namespace hedfixture
