// Test Drive Unlimited PCK archives made in code: the header, the entry
// table at 0x30, entries on 2048-byte boundaries from 0x800 in an order of
// their own, then the name block (offsets, then strings) to the end.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct PckEntry {
    std::string name;
    std::string data;
    unsigned slot;  // where the data goes: 0 is first behind the head
};

constexpr std::uint32_t kTduPckK = 0x40;

inline std::string MakeTduPck(const std::vector<PckEntry>& entries)
{
    kit::FixtureBytes pck;
    pck.Raw("MHPF").PadTo(0x800);
    std::vector<std::uint32_t> starts(entries.size());
    for (unsigned slot = 0; slot < entries.size(); ++slot)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].slot == slot) {
                starts[i] = static_cast<std::uint32_t>(pck.Size());
                pck.Raw(entries[i].data).PadTo((pck.Size() + 0x7FF) / 0x800 * 0x800);
            }
    const auto nameBlock = static_cast<std::uint32_t>(pck.Size());
    const auto stringsOffset = static_cast<std::uint32_t>(4 * entries.size() + 4);
    std::string strings;
    for (const PckEntry& e : entries) {
        pck.U32LE(static_cast<std::uint32_t>(strings.size()));
        strings += e.name;
        strings += '\0';
    }
    pck.U32LE(0xEEEEEEEE).Raw(strings);
    const auto length = static_cast<std::uint32_t>(pck.Size());

    pck.At(8).U32LE(length).U32LE(static_cast<std::uint32_t>(entries.size())).U32LE(0).U32LE(0x30);
    pck.U32LE(0).U32LE(kTduPckK).U32LE(nameBlock - kTduPckK).U32LE(nameBlock).U32LE(stringsOffset);
    pck.U32LE(nameBlock + stringsOffset);
    for (std::size_t i = 0; i < entries.size(); ++i)
        pck.U32LE(0xA0 + static_cast<std::uint32_t>(i)).U32LE(starts[i]).U32LE(static_cast<std::uint32_t>(entries[i].data.size()));
    return pck.Bytes();
}

// The table's order is the reverse of the data's.
inline std::vector<PckEntry> SamplePckEntries()
{
    return {
        {"cars/red car.bnk", std::string(300, 'A'), 2},
        {"tracks/oahu.trk", std::string(5000, 'B'), 1},
        {"menu.bin", "C", 0},
    };
}

} // namespace fixture
