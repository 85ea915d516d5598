// Silverfall PAK archives made in code: "PACK", the table's offset and size,
// entry data at the records' offsets and the table of 12-byte records (kept
// word, offset, size), usually behind the data.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct PackRecord {
    std::uint32_t kept, start, size;
    std::string data = {};  // written at start when not empty
};

inline std::string PackTable(const std::vector<PackRecord>& records)
{
    kit::FixtureBytes table;
    for (const PackRecord& r : records)
        table.U32LE(r.kept).U32LE(r.start).U32LE(r.size);
    return table.Bytes();
}

// tableSize 0 means the records' own length.
inline std::string MakePack(const std::vector<PackRecord>& records, std::uint32_t tableOffset,
                            std::uint32_t tableSize = 0)
{
    const std::string table = PackTable(records);
    kit::FixtureBytes pak;
    pak.Raw("PACK").U32LE(tableOffset).U32LE(tableSize != 0 ? tableSize : static_cast<std::uint32_t>(table.size()));
    for (const PackRecord& r : records)
        if (!r.data.empty())
            pak.At(r.start).Raw(r.data);
    pak.At(tableOffset).Raw(table);
    return pak.Bytes();
}

// Out of offset order, with an empty slot; the table lies behind the data.
inline std::vector<PackRecord> SamplePackRecords()
{
    return {
        {0xA1, 0x40, 0x900, "RIFF" + std::string(0x8FC, 'R')},
        {0, 0, 0},
        {0xA3, 0x10, 0x30, std::string(0x30, 'x')},
        {0xA4, 0x940, 3, "abc"},
    };
}

inline std::string SamplePack() { return MakePack(SamplePackRecords(), 0x944); }

} // namespace fixture
