// ICO BF archives made in code: the count, 40-byte records from 4, then the
// entries on 2048-byte boundaries from 0x800.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct IcoEntry {
    std::string name;  // up to 32 bytes; 32 leaves no NUL
    std::string data;
};

inline std::string MakeIcoBf(const std::vector<IcoEntry>& entries)
{
    kit::FixtureBytes bf;
    bf.U32LE(static_cast<std::uint32_t>(entries.size())).PadTo(0x800);
    std::vector<std::uint32_t> starts;
    for (const IcoEntry& e : entries) {
        starts.push_back(static_cast<std::uint32_t>(bf.Size()));
        bf.Raw(e.data).PadTo((bf.Size() + 0x7FF) / 0x800 * 0x800);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bf.At(4 + 40 * i).Raw(entries[i].name);
        bf.At(4 + 40 * i + 32).U32LE(starts[i]).U32LE(static_cast<std::uint32_t>(entries[i].data.size()));
    }
    return bf.Bytes();
}

inline std::vector<IcoEntry> SampleIcoEntries()
{
    return {
        {"castle/gate door.pss", std::string(300, 'A')},
        {std::string(32, 'n'), std::string(5000, 'B')},
        {"yorda.bin", "C"},
    };
}

} // namespace fixture
