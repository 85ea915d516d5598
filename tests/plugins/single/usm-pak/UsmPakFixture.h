// Ultimate Spider-Man PAK archives made in code: the data base at 28, the
// marker at 60, the u16 count at 76, 16-byte records from 784, entry data at
// base + offset.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct UsmEntry {
    std::uint32_t offset;   // from the data base
    std::string data;
};

inline std::string MakeUsmPak(const std::vector<UsmEntry>& entries, std::uint32_t dataBase = 0x800,
                              std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes pak;
    pak.At(28).U32LE(dataBase).At(60).Raw(std::string("\xFF\xFF\x00\x00", 4));
    pak.At(76).U16LE(static_cast<std::uint16_t>(entries.size())).At(784);
    for (const UsmEntry& e : entries)
        pak.U32LE(e.offset).U32LE(static_cast<std::uint32_t>(e.data.size())).Raw("kept.kep");
    pak.PadTo(minimumSize);
    for (const UsmEntry& e : entries)
        if (!e.data.empty())
            pak.At(dataBase + e.offset).Raw(e.data);
    return pak.Bytes();
}

// Entry data whose name sits at + 32, as sound archives store it.
inline std::string NamedData(const std::string& name, std::size_t size)
{
    std::string data = std::string(32, 'h') + name + '\0';
    data.resize(std::max(size, data.size()), 'v');
    return data;
}

inline std::vector<UsmEntry> SampleUsmEntries()
{
    return {
        {0x800, NamedData("swing", 3000)},
        {0, NamedData("web shot", 100)},
        {0x1800, NamedData("hit/loud", 5000)},
    };
}

} // namespace fixture
