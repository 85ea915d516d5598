// God of War TOC files made from the layout: 24-byte records from offset 0
// (12-byte NUL-padded name, u32 part, u32 size, u32 start in sectors). The
// pair builder lays the entries out in one PAK, part 0, each on a 2048-byte
// boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct TocRecord {
    std::string name;   // at most 12 bytes
    std::uint32_t part = 0;
    std::uint32_t size = 0;
    std::uint32_t sector = 0;
};

inline std::string GowToc(const std::vector<TocRecord>& records)
{
    kit::FixtureBytes toc;
    for (const TocRecord& r : records) {
        const std::size_t at = toc.Size();
        toc.Raw(r.name).PadTo(at + 12).U32LE(r.part).U32LE(r.size).U32LE(r.sector);
    }
    return toc.Bytes();
}

struct GowFiles {
    std::string toc;
    std::string pak;
};

inline GowFiles GowPair(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<TocRecord> records;
    kit::FixtureBytes pak;
    for (const auto& [name, data] : entries) {
        pak.PadTo((pak.Size() + 2047) / 2048 * 2048);
        records.push_back(
            { name, 0, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(pak.Size() / 2048)});
        pak.Raw(data);
    }
    return {GowToc(records), pak.Bytes()};
}

} // namespace fixture
