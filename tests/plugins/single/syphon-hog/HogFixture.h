// Syphon Filter HOG archives made in code: the header, the N + 1 offsets at
// 0x20, the names behind them, then the entries from the data base, each
// starting on a 2048-byte boundary (the fill counts toward its size).
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct HogEntry {
    std::string name;
    std::string data;
};

constexpr std::uint32_t kHogTable = 0x20;

// The entries' data as listed: each but the last with its fill.
inline std::vector<std::string> HogListedData(const std::vector<HogEntry>& entries)
{
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string data = entries[i].data;
        if (i + 1 < entries.size())
            data.resize((data.size() + 2047) / 2048 * 2048, '\0');
        listed.push_back(data);
    }
    return listed;
}

inline std::string MakeHog(const std::vector<HogEntry>& entries, std::uint32_t dataBase = 0x800)
{
    const auto listed = HogListedData(entries);
    kit::FixtureBytes hog;
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t names = kHogTable + 4 * (count + 1);
    hog.Raw("HOG!").U32LE(count).U32LE(kHogTable).U32LE(names).U32LE(dataBase).At(kHogTable);
    std::uint32_t offset = 0;
    for (const std::string& data : listed) {
        hog.U32LE(offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    hog.U32LE(offset);
    for (const HogEntry& e : entries)
        hog.CStr(e.name);
    hog.PadTo(dataBase);
    for (const std::string& data : listed)
        hog.Raw(data);
    return hog.Bytes();
}

inline std::vector<HogEntry> SampleHogEntries()
{
    return {
        {"snd/a.vag", std::string(3000, 'A')},
        {"b.bin", "bb"},
        {"lvl/c.dat", std::string(3 * 2048, 'C')},
    };
}

} // namespace fixture
