// IGH VIV archives made in code: C2 "IGH", the length at 4, the count at 8,
// 12-byte records from 16 in the order given, entry data at their offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct VivEntry {
    std::uint32_t start, size;
    std::string data = {};   // written at start when not empty
};

inline std::string MakeIghViv(const std::vector<VivEntry>& entries, std::size_t minimumSize = 0x1000)
{
    kit::FixtureBytes viv;
    viv.Raw("\xC2IGH").U32LE(0xDEADBEEF).U32LE(static_cast<std::uint32_t>(entries.size())).U32LE(0x1234);
    for (std::size_t i = 0; i < entries.size(); ++i)
        viv.U32LE(entries[i].start).U32LE(entries[i].size).U32LE(0xAB000000 + static_cast<std::uint32_t>(i));
    viv.PadTo(minimumSize);
    for (const VivEntry& e : entries)
        if (!e.data.empty())
            viv.At(e.start).Raw(e.data);
    return viv.Bytes();
}

// Out of data order, with data that selects different extensions.
inline std::vector<VivEntry> SampleVivEntries()
{
    return {
        {0x2000, 0x6, "\x7F" "ELF.."},
        {0x800, 0x10, "RIFF" + std::string(12, 'A')},
        {0x1000, 0x700, std::string(0x700, 'B')},
        {0x1800, 0x2, "~P"},
    };
}

} // namespace fixture
