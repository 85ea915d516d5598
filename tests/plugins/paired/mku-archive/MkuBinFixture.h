// Mortal Kombat Unchained BIN files made from the layout: a header, the
// 7-byte marker, then records of n + 52 bytes (u16 n, n name bytes, 4 kept
// bytes, u32 start, 8 kept bytes, u32 size, 30 kept bytes). The pair builder
// lays the entries out in an IMP on 2048-byte boundaries.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

inline const std::string kMkuMarker("\x66\x52\xD3\xC7\x2E\xEE\x01", 7);

struct MkuRecord {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

inline std::string MkuRecordBytes(const MkuRecord& r)
{
    return kit::FixtureBytes()
        .U16LE(static_cast<std::uint16_t>(r.name.size()))
        .Raw(r.name)
        .Raw("kep4")
        .U32LE(r.start)
        .Raw("kept 8 b")
        .U32LE(r.size)
        .Raw("thirty kept bytes after size!!")
        .Bytes();
}

inline std::string MkuBin(const std::vector<MkuRecord>& records, const std::string& header = "HEADER")
{
    std::string bin = header + kMkuMarker;
    for (const MkuRecord& r : records)
        bin += MkuRecordBytes(r);
    return bin;
}

struct MkuFiles {
    std::string bin;
    std::string imp;
};

inline MkuFiles MkuPair(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<MkuRecord> records;
    kit::FixtureBytes imp;
    for (const auto& [name, data] : entries) {
        imp.PadTo((imp.Size() + 2047) / 2048 * 2048);
        records.push_back({name, static_cast<std::uint32_t>(imp.Size()), static_cast<std::uint32_t>(data.size())});
        imp.Raw(data);
    }
    return {MkuBin(records), imp.Bytes()};
}

} // namespace fixture
