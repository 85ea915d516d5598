// Quake 2 PAK archives made in code: the 12-byte header, the entries back to
// back behind it, then the directory of 64-byte records.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct QuakeEntry {
    std::string name;
    std::string data;
};

// tail: bytes behind the last whole record that the directory length counts.
inline std::string MakeQuakePak(const std::vector<QuakeEntry>& entries, const std::string& tail = "")
{
    kit::FixtureBytes pak;
    pak.Raw("PACK").Zeros(8);
    std::vector<std::uint32_t> starts;
    for (const QuakeEntry& e : entries) {
        starts.push_back(static_cast<std::uint32_t>(pak.Size()));
        pak.Raw(e.data);
    }
    const auto directory = static_cast<std::uint32_t>(pak.Size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t record = pak.Size();
        pak.Raw(entries[i].name).PadTo(record + 56);
        pak.U32LE(starts[i]).U32LE(static_cast<std::uint32_t>(entries[i].data.size()));
    }
    pak.Raw(tail);
    const auto length = static_cast<std::uint32_t>(pak.Size() - directory);
    pak.At(4).U32LE(directory).U32LE(length);
    return pak.Bytes();
}

inline std::vector<QuakeEntry> SampleQuakeEntries()
{
    return {
        {"pics/colormap pal.pcx", std::string(300, 'A')},
        {"maps/base1.bsp", std::string(5000, 'B')},
        {"sound/x.wav", "C"},
    };
}

} // namespace fixture
