// Xiaolin Showdown WAD archives made in code: the records, the name
// directory on the next sector, a gap of B sectors, then the entries in
// record order, each in its sectors (more than it needs where asked).
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct XiaolinEntry {
    std::string name;
    std::string data;
    std::uint32_t slackSectors = 0;
};

inline std::string MakeXiaolinWad(const std::string& root, const std::vector<XiaolinEntry>& entries,
                                  std::uint32_t gapSectors = 1)
{
    const auto records = static_cast<std::uint32_t>(entries.size() + 1);
    const std::size_t directory = (16 * records + 4 + 2047) / 2048 * 2048;
    kit::FixtureBytes wad;
    wad.U32LE(records).At(16).U32LE(gapSectors).At(24);
    std::vector<std::uint32_t> sectors;
    for (const XiaolinEntry& e : entries) {
        sectors.push_back(static_cast<std::uint32_t>((e.data.size() + 2047) / 2048) + e.slackSectors);
        wad.U32LE(static_cast<std::uint32_t>(e.data.size())).U32LE(0x11111111).U32LE(sectors.back()).U32LE(0x22222222);
    }

    std::string strings = root + '\0';
    wad.At(directory).U32LE(0).U32LE(0x33333333).U32LE(0x44444444);
    for (const XiaolinEntry& e : entries) {
        wad.U32LE(static_cast<std::uint32_t>(strings.size()));
        strings += e.name;
        strings += '\0';
    }
    wad.At(directory + 4 * records + 8).Raw(strings);

    std::size_t position = directory + 2048 * std::size_t{gapSectors};
    wad.PadTo(position);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        wad.At(position).Raw(entries[i].data);
        position += 2048 * std::size_t{sectors[i]};
        wad.PadTo(position);
    }
    return wad.Bytes();
}

inline std::vector<XiaolinEntry> SampleXiaolinEntries()
{
    return {
        {"tex/a b.tm2", std::string(300, 'A'), 1},
        {"snd.vag", std::string(5000, 'B')},
        {"end.bin", "C"},
    };
}

} // namespace fixture
