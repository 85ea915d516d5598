// Ape Escape 3 data.bin archives made in code: "VFI", the record run's start
// and end at 20 and 24, records from 0x20 (each as long as its name needs
// plus any extra room), entry data at its sector.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct VfiEntry {
    std::uint32_t sector;
    std::string name;
    std::string data;
    std::uint16_t extraRoom = 0;   // bytes behind the name's NUL
};

constexpr std::uint32_t kVfiRecords = 0x20;

inline std::string MakeVfi(const std::vector<VfiEntry>& entries, std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes bin;
    bin.Raw("VFI").At(kVfiRecords);
    for (const VfiEntry& e : entries) {
        const auto length = static_cast<std::uint16_t>(12 + e.name.size() + 1 + e.extraRoom);
        bin.U16LE(length).U16LE(0x5A5A).U32LE(e.sector).U32LE(static_cast<std::uint32_t>(e.data.size()));
        bin.CStr(e.name).Raw(std::string(e.extraRoom, 'x'));
    }
    const auto end = static_cast<std::uint32_t>(bin.Position());
    bin.At(20).U32LE(kVfiRecords).U32LE(end).PadTo(minimumSize);
    for (const VfiEntry& e : entries)
        if (!e.data.empty())
            bin.At(e.sector * 2048u).Raw(e.data);
    return bin.Bytes();
}

inline std::vector<VfiEntry> SampleVfiEntries()
{
    return {
        {1, "stage/a.bin", std::string(3000, 'A'), 7},
        {3, "b.pss", "bb"},
        {4, "b.pss", std::string(5000, 'C'), 1},
    };
}

} // namespace fixture
