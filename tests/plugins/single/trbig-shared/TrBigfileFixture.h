// Tomb Raider bigfiles made in code: the count, a hash word per entry, the
// 16-byte records (size, start sector, language byte), entry data at its
// sector.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct BigfileEntry {
    std::uint32_t sector;
    std::string data;
    std::uint8_t language = 0;
    std::uint32_t hash = 0;
};

inline std::string MakeBigfile(const std::vector<BigfileEntry>& entries, std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes big;
    big.U32LE(static_cast<std::uint32_t>(entries.size()));
    for (const BigfileEntry& e : entries)
        big.U32LE(e.hash);
    for (const BigfileEntry& e : entries)
        big.U32LE(static_cast<std::uint32_t>(e.data.size())).U32LE(e.sector).U8(e.language).Raw("kept...");
    big.PadTo(minimumSize);
    for (const BigfileEntry& e : entries)
        if (!e.data.empty())
            big.At(e.sector * 2048u).Raw(e.data);
    return big.Bytes();
}

// Three entries out of data order: a plain sound, an English scene holding
// RIFF data, a quorvik file.
inline std::vector<BigfileEntry> SampleBigfileEntries()
{
    return {
        {3, std::string(3000, 'S')},
        {1, "RIFF" + std::string(100, 'r'), 0xE1, 4242},
        {5, "quor" + std::string(5000, 'q'), 0, 77},
    };
}

} // namespace fixture
