// FAT tables made from the layout: a chain of records from offset 0 (u32 end
// test, u32 offset, u32 size, u32 unknown, u32 L, then an L-byte name field
// holding the name, a NUL and filler). The last record's end test is its own
// offset, so end test + 20 + L is the FAT's length; the others hold a value
// that never meets it. The pair builder lays the entries out in one BIG, each
// on a 16-byte boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct FatRecord {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::size_t filler = 3;       // bytes after the name's NUL
    std::uint32_t unknown = 0x66666666;
};

inline std::string MakeFat(const std::vector<FatRecord>& records, bool closed = true)
{
    kit::FixtureBytes fat;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FatRecord& r = records[i];
        const bool last = closed && i + 1 == records.size();
        const auto fieldLength = static_cast<std::uint32_t>(r.name.size() + 1 + r.filler);
        fat.U32LE(last ? static_cast<std::uint32_t>(fat.Size()) : 0x7FFFFFFF)
            .U32LE(r.offset).U32LE(r.size).U32LE(r.unknown).U32LE(fieldLength)
            .CStr(r.name).Raw(std::string(r.filler, 'Z'));
    }
    return fat.Bytes();
}

struct FatFiles {
    std::string fat;
    std::string big;
};

inline FatFiles FatPair(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<FatRecord> records;
    kit::FixtureBytes big;
    for (const auto& [name, data] : entries) {
        big.PadTo((big.Size() + 15) / 16 * 16);
        records.push_back({name, static_cast<std::uint32_t>(big.Size()), static_cast<std::uint32_t>(data.size())});
        big.Raw(data);
    }
    return {MakeFat(records), big.Bytes()};
}

} // namespace fixture
