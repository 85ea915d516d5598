// WBND wave banks made in code: header, entry records at 0x60, 16-byte name
// records behind them, the wave data at 0x200.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct XwbEntry {
    std::uint32_t offset, size;  // offset from the wave data
    std::string name;            // unused when the bank has no names
    std::string data = {};       // written at the wave data + offset
};

constexpr std::uint32_t kXwbEntryTable = 0x60;
constexpr std::uint32_t kXwbNameSize = 16;
constexpr std::uint32_t kXwbWaveData = 0x200;

inline std::string MakeXwb(const std::vector<XwbEntry>& entries, bool withNames = true, std::size_t minimumSize = 0)
{
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t nameTable = kXwbEntryTable + 24 * count;
    kit::FixtureBytes bank;
    bank.Raw("WBND").At(16).U32LE(kXwbEntryTable).At(24).U32LE(withNames ? nameTable : 0);
    bank.At(32).U32LE(kXwbWaveData).U32LE(0xDEAD).At(44).U32LE(count).At(68).U32LE(kXwbNameSize);
    bank.At(kXwbEntryTable);
    for (const XwbEntry& e : entries)
        bank.U32LE(0x11111111).U32LE(0x22222222).U32LE(e.offset).U32LE(e.size).Raw("unused!!");
    if (withNames)
        for (std::uint32_t i = 0; i < count; ++i)
            bank.At(nameTable + kXwbNameSize * i).CStr(entries[i].name);
    bank.PadTo(kXwbWaveData);
    for (const XwbEntry& e : entries)
        if (!e.data.empty())
            bank.At(kXwbWaveData + e.offset).Raw(e.data);
    bank.PadTo(minimumSize);
    return bank.Bytes();
}

// Three entries aligned as the rebuild aligns them (512 bytes).
inline std::vector<XwbEntry> SampleXwbEntries()
{
    return {
        {0x0, 3000, "boom one", std::string(3000, 'a')},
        {0xC00, 2, "two", "bb"},
        {0xE00, 5000, "three", std::string(5000, 'c')},
    };
}

} // namespace fixture
