// Aeon Flux POD archives made in code: the header, entries on 32-byte
// boundaries from 0x120, then the 20-byte records and the name strings.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct PodEntry {
    std::string name;
    std::string data;
};

inline std::string MakeAeonPod(const std::vector<PodEntry>& entries)
{
    kit::FixtureBytes pod;
    pod.Raw("POD5").PadTo(0x120);
    std::vector<std::uint32_t> starts;
    for (const PodEntry& e : entries) {
        starts.push_back(static_cast<std::uint32_t>(pod.Size()));
        // Rounds the end up to the next multiple of 32. The first sample entry runs from 288 to
        // 588, so the next one starts at 608, or 0x260.
        pod.Raw(e.data).PadTo((pod.Size() + 31) / 32 * 32);
    }
    const auto table = static_cast<std::uint32_t>(pod.Size());
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The name offset counts from the first name, not from the start of the table or the file.
        // Size comes before start.
        pod.U32LE(static_cast<std::uint32_t>(names.size()))
            .U32LE(static_cast<std::uint32_t>(entries[i].data.size()))
            .U32LE(starts[i])
            .U32LE(0xCCCCCCCC)
            .U32LE(0xDDDDDDDD);
        names += entries[i].name;
        names += '\0';
    }
    pod.Raw(names);
    // The count and the table offset are filled in last, because the table's place depends on the
    // entries.
    pod.At(88).U32LE(static_cast<std::uint32_t>(entries.size()));
    pod.At(264).U32LE(table);
    return pod.Bytes();
}

inline std::vector<PodEntry> SamplePodEntries()
{
    // The first name contains a blank, and the sizes leave different amounts of padding.
    return {
        {"levels\\a b.dat", std::string(300, 'A')},
        {"tex.bin", std::string(5000, 'B')},
        {"snd.vag", "C"},
    };
}

} // namespace fixture
