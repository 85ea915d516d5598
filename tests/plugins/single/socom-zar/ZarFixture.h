// ZAR archives made in code: A, B and C at 4, 8 and 12, the names in the
// block of B bytes behind the 100-byte header, the count and 16-byte records
// behind the block (16 × A bytes with the count's row), the data area at the
// next 2048-byte boundary with the records' offsets counting from it.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct ZarEntry {
    std::uint32_t offset, size;   // offset from the data area
    std::string name;
    std::string data = {};        // written at the data area + offset when not empty
};

constexpr std::uint32_t kZarNameBase = 0x4000;

inline std::size_t ZarDataBase(std::size_t records, std::size_t block)
{
    return (100 + 16 * records + block + 2047) / 2048 * 2048;
}

// blockPadding lengthens the name block, which moves the data area;
// namesBehindData leaves the block empty and puts the names after the data.
inline std::string MakeZar(const std::vector<ZarEntry>& entries, std::size_t blockPadding = 0,
                           std::size_t tailBytes = 0, bool namesBehindData = false)
{
    std::string block;
    std::vector<std::uint32_t> nameOffsets;
    for (const ZarEntry& e : entries) {
        nameOffsets.push_back(kZarNameBase + static_cast<std::uint32_t>(block.size()));
        block += e.name;
        block += '\0';
    }
    const std::string names = namesBehindData ? block : std::string();
    if (namesBehindData)
        block.clear();
    block.resize(block.size() + blockPadding, '\0');
    const std::uint32_t records = static_cast<std::uint32_t>(entries.size()) + 1;
    kit::FixtureBytes zar;
    zar.Raw("ZAR").At(4).U32LE(records).U32LE(static_cast<std::uint32_t>(block.size())).U32LE(kZarNameBase);
    zar.PadTo(100).Raw(block).U32LE(1).U32LE(2).U32LE(3).U32LE(static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        zar.U32LE(nameOffsets[i]).U32LE(entries[i].offset).U32LE(entries[i].size).U32LE(0x5A5A0000 + static_cast<std::uint32_t>(i));
    const std::size_t base = ZarDataBase(records, block.size());
    zar.PadTo(base + tailBytes);
    if (namesBehindData) {
        const std::uint32_t shift = static_cast<std::uint32_t>(base + tailBytes - 100);
        for (std::size_t i = 0; i < entries.size(); ++i)
            zar.At(100 + block.size() + 16 + 16 * i).U32LE(nameOffsets[i] + shift);
        zar.At(base + tailBytes).Raw(names);
    }
    for (const ZarEntry& e : entries)
        if (!e.data.empty())
            zar.At(base + e.offset).Raw(e.data);
    return zar.Bytes();
}

// Out of data order, one name with a '!'.
inline std::vector<ZarEntry> SampleZarEntries()
{
    return {
        {0x1000, 0x1, "!third.bin", "C"},
        {0x0, 0x10, "first.dat", std::string(0x10, 'A')},
        {0x800, 0x700, "sub\\second.pss", std::string(0x700, 'B')},
    };
}

} // namespace fixture
