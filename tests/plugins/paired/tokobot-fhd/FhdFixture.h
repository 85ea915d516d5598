// Tokobot FHD files made from the layout: a 36-byte header, then the sector
// table (P), the size table (Z), the second size table (U), the name table
// (Q) and the name parts, each first part behind two bytes of its own.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct FhdSlot {
    std::uint32_t sector = 0;   // FFFFFFFF: no data
    std::uint32_t size = 0;
    std::string first, second;  // the two parts of the name
};

struct FhdLayout {
    std::size_t sectors = 0, sizes = 0, doubleSizes = 0, names = 0;
};

inline std::string Fhd(const std::vector<FhdSlot>& slots, FhdLayout* layout = nullptr)
{
    const std::size_t n = slots.size();
    FhdLayout l;
    l.sectors = 48;
    l.sizes = l.sectors + 4 * n;
    l.doubleSizes = l.sizes + 4 * n;
    l.names = l.doubleSizes + 4 * n;
    const std::size_t parts = l.names + 8 * n;

    kit::FixtureBytes fhd;
    fhd.U8(0).Raw("DHF").Raw("kept8byt").U32LE(static_cast<std::uint32_t>(n));
    fhd.U32LE(static_cast<std::uint32_t>(l.sizes)).U32LE(0x5A5A5A5A).U32LE(static_cast<std::uint32_t>(l.doubleSizes));
    fhd.U32LE(static_cast<std::uint32_t>(l.names)).U32LE(static_cast<std::uint32_t>(l.sectors)).PadTo(l.sectors);
    std::size_t part = parts;
    for (std::size_t i = 0; i < n; ++i) {
        fhd.At(l.sectors + 4 * i).U32LE(slots[i].sector);
        fhd.At(l.sizes + 4 * i).U32LE(slots[i].size);
        fhd.At(l.doubleSizes + 4 * i).U32LE(2 * slots[i].size);
        fhd.At(l.names + 8 * i).U32LE(static_cast<std::uint32_t>(part));
        part += 2 + slots[i].first.size() + 1;
        fhd.U32LE(static_cast<std::uint32_t>(part));
        part += slots[i].second.size() + 1;
    }
    fhd.At(parts);
    for (const FhdSlot& slot : slots)
        fhd.Raw("\x01\x02").CStr(slot.first).CStr(slot.second);
    if (layout)
        *layout = l;
    return fhd.Bytes();
}

struct FhdFiles {
    std::string fhd;
    std::string bin;
    std::vector<std::string> listed;  // data in list (offset) order
};

// One slot per payload, the payloads stored on 2048-byte sectors in reverse
// slot order; an empty slot (no data) goes in front.
inline FhdFiles FhdPair(const std::vector<std::pair<std::string, std::string>>& files)
{
    FhdFiles out;
    std::vector<FhdSlot> slots = {{0xFFFFFFFF, 0, "", "nothing"}};
    for (const auto& file : files)
        slots.push_back({0, static_cast<std::uint32_t>(file.second.size()), "data/", file.first});
    for (std::size_t i = files.size(); i-- > 0;) {
        slots[i + 1].sector = static_cast<std::uint32_t>(out.bin.size() / 2048);
        out.bin += files[i].second;
        out.bin.resize((out.bin.size() + 2047) / 2048 * 2048, '\0');
        out.listed.push_back(files[i].second);
    }
    out.fhd = Fhd(slots);
    return out;
}

} // namespace fixture
