// Gangs of London BF archives made in code: "BFFB", the count at 8, the
// table's offset at 16, 16-byte records (kept word, offset, size word, size),
// entry data at its offset.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct GolEntry {
    std::uint32_t offset;
    std::string data;
    std::uint32_t sizeFlags = 0;  // top bits of the size word: 0x80000000 marks a compressed entry
};

constexpr std::uint32_t kGolTable = 0x20;

inline std::string MakeGolBf(const std::vector<GolEntry>& entries, std::size_t minimumSize = 0x100)
{
    kit::FixtureBytes bf;
    bf.Raw("BFFB").At(8).U32LE(static_cast<std::uint32_t>(entries.size())).At(16).U32LE(kGolTable).At(kGolTable);
    for (const GolEntry& e : entries) {
        const auto size = static_cast<std::uint32_t>(e.data.size());
        bf.U32LE(0xC0DE).U32LE(e.offset).U32LE(size | e.sizeFlags).U32LE(e.sizeFlags ? 0x5A5A5A5A : size);
    }
    bf.PadTo(minimumSize);
    for (const GolEntry& e : entries)
        if (!e.data.empty())
            bf.At(e.offset).Raw(e.data);
    return bf.Bytes();
}

inline std::vector<GolEntry> SampleGolEntries()
{
    return {
        {0x100, "RIFF" + std::string(3000, 'a')},
        {0xCBC, std::string(101, 'z'), 0x80000000},
        {0xD24, "BNKl" + std::string(5000, 'b')},
    };
}

} // namespace fixture
