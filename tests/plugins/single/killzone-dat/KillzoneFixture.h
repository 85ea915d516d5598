// Killzone DAT archives made in code: a 28-byte header, the names from 28,
// the directory behind them (S, root count, the entries in the given order),
// file data at absolute offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct KzEntry {
    bool folder;
    std::string name;
    std::uint32_t first;  // folder: index of its first child entry; file: data offset
    std::uint32_t count;  // folder: child entries
    std::string data = {};
    std::uint32_t childOffset = 0;  // when not 0, stored in place of the first child's offset
};

inline std::string MakeKillzone(const std::vector<KzEntry>& entries, std::uint32_t rootCount,
                                std::size_t minimumSize = 0x800)
{
    std::string names;
    std::vector<std::uint32_t> nameOffsets;
    for (const KzEntry& e : entries) {
        nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
        names += e.name;
        names += '\0';
    }
    kit::FixtureBytes dat;
    const auto directory = static_cast<std::uint32_t>(28 + names.size() + 4);
    dat.Raw("KZ-DAT").At(24).U32LE(directory - 28).Raw(names).At(directory);
    dat.U32LE(static_cast<std::uint32_t>(12 * entries.size())).U32LE(rootCount);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const KzEntry& e = entries[i];
        if (e.folder)
            dat.U32LE(nameOffsets[i] | 0x80000000u).U32LE(e.childOffset ? e.childOffset : 4 + 12 * e.first).U32LE(e.count);
        else
            dat.U32LE(nameOffsets[i]).U32LE(e.first).U32LE(static_cast<std::uint32_t>(e.data.size()));
    }
    dat.PadTo(minimumSize);
    for (const KzEntry& e : entries)
        if (!e.folder && !e.data.empty())
            dat.At(e.first).Raw(e.data);
    return dat.Bytes();
}

// Root: folder snd (a file and the folder deep/er holding one file), then a file.
inline std::vector<KzEntry> SampleKzEntries()
{
    return {
        {true, "snd", 2, 2},
        {false, "root.bin", 0x1800, 0, std::string(5000, 'R')},
        {false, "a.vag", 0x800, 0, std::string(3000, 'A')},
        {true, "deep/er", 4, 1},
        {false, "b b.vag", 0x1400, 0, "bb"},
    };
}

} // namespace fixture
