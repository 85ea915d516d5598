// GAMEDATA archives made in code: "TOCS", the count, 40-byte records (kept
// word, start sector, 32-byte name), and at each start a container: A sector
// records pointing into its own payload, B 20-byte records, the payload from
// the sector behind that header.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct TocsEntry {
    std::string name;            // written into its 32 bytes as it is
    std::uint32_t sectorRecords; // A
    std::uint32_t trailingRecords; // B
    std::uint32_t payloadSectors;
};

// One entry's bytes when it starts at sector start: whole sectors.
inline std::string MakeContainer(const TocsEntry& e, std::uint32_t start)
{
    const std::uint32_t header = 16 + 8 * e.sectorRecords + 20 * e.trailingRecords;
    const std::uint32_t headerSectors = (header + 2047) / 2048;
    kit::FixtureBytes bytes;
    bytes.U32LE(0xC0C0).U32LE(e.sectorRecords).U32LE(e.trailingRecords).U32LE(0);
    for (std::uint32_t j = 0; j < e.sectorRecords; ++j) {
        const std::uint32_t sector = start + headerSectors + j;
        bytes.U8(static_cast<std::uint8_t>(sector)).U8(static_cast<std::uint8_t>(sector >> 8));
        bytes.U8(static_cast<std::uint8_t>(sector >> 16)).Raw("\x7Fkept");
    }
    for (std::uint32_t k = 0; k < e.trailingRecords; ++k)
        bytes.Raw("twenty bytes record.");
    bytes.PadTo(headerSectors * 2048);
    for (std::uint32_t s = 0; s < e.payloadSectors; ++s)
        bytes.Raw(std::string(2048, static_cast<char>('a' + s % 26)));
    return bytes.Bytes();
}

constexpr std::uint32_t kTocsFirstSector = 1;

inline std::vector<std::string> TocsEntryData(const std::vector<TocsEntry>& entries)
{
    std::vector<std::string> data;
    std::uint32_t sector = kTocsFirstSector;
    for (const TocsEntry& e : entries) {
        data.push_back(MakeContainer(e, sector));
        sector += static_cast<std::uint32_t>(data.back().size() / 2048);
    }
    return data;
}

// tail: bytes behind the last whole sector, which no entry holds.
inline std::string MakeTocs(const std::vector<TocsEntry>& entries, const std::string& tail = "")
{
    const auto data = TocsEntryData(entries);
    kit::FixtureBytes bin;
    bin.Raw("TOCS").U32LE(static_cast<std::uint32_t>(entries.size()));
    std::uint32_t sector = kTocsFirstSector;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string name = entries[i].name.substr(0, 32);
        name.resize(32, '\0');
        bin.U32LE(0xAAAA0000u + static_cast<std::uint32_t>(i)).U32LE(sector).Raw(name);
        sector += static_cast<std::uint32_t>(data[i].size() / 2048);
    }
    bin.PadTo(kTocsFirstSector * 2048);
    for (const std::string& bytes : data)
        bin.Raw(bytes);
    bin.Raw(tail);
    return bin.Bytes();
}

inline std::vector<TocsEntry> SampleTocsEntries()
{
    return {{"level01.bin", 2, 3, 2}, {"a_sounds.bin", 3, 0, 1}, {"movie.pss", 1, 100, 1}};
}

} // namespace fixture
