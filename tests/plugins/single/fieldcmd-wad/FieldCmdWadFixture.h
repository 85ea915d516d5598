// Field Commander WAD archives made in code: the header and 16-byte records,
// then each entry on a 4096-byte boundary from 0x1000 with its name (and NUL)
// right behind its data.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct FieldWadEntry {
    std::string name;   // stored as it is, with its NUL
    std::string data;
};

inline std::string MakeFieldWad(const std::vector<FieldWadEntry>& entries)
{
    kit::FixtureBytes wad;
    wad.Raw("WADF").At(8).U32LE(static_cast<std::uint32_t>(entries.size())).PadTo(0x1000);
    std::vector<std::uint32_t> starts;
    for (const FieldWadEntry& e : entries) {
        starts.push_back(static_cast<std::uint32_t>(wad.Size()));
        wad.Raw(e.data).CStr(e.name).PadTo((wad.Size() + 0xFFF) / 0x1000 * 0x1000);
    }
    wad.At(24);
    for (std::size_t i = 0; i < entries.size(); ++i)
        wad.U32LE(starts[i]).U32LE(static_cast<std::uint32_t>(entries[i].data.size())).U32LE(0xAAAAAAAA).U32LE(0xBBBBBBBB);
    return wad.Bytes();
}

inline std::vector<FieldWadEntry> SampleWadEntries()
{
    return {
        {"units.bin", std::string(300, 'A')},
        {"", std::string(5000, 'B')},
        {"map one.map", "C"},
    };
}

} // namespace fixture
