// OutRun ALL.PSP archives made in code: the count, 16-byte records from 16
// (kept word, offset, size, size), entry data at its offset.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct AllPspEntry {
    std::uint32_t offset;
    std::string data;
};

inline std::string MakeAllPsp(const std::vector<AllPspEntry>& entries, std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes psp;
    psp.U32LE(static_cast<std::uint32_t>(entries.size())).At(16);
    for (const AllPspEntry& e : entries) {
        const auto size = static_cast<std::uint32_t>(e.data.size());
        psp.U32LE(0xC0DE).U32LE(e.offset).U32LE(size).U32LE(0x5A5A5A5A);
    }
    psp.PadTo(minimumSize);
    for (const AllPspEntry& e : entries)
        if (!e.data.empty())
            psp.At(e.offset).Raw(e.data);
    return psp.Bytes();
}

// An executable behind a ~SCE header whose module name lies at + 74.
inline std::string SceExecutable(const std::string& moduleName, std::size_t size)
{
    std::string data = "~SCE" + std::string(60, 's') + "~PSP" + std::string(6, 'h') + moduleName;
    data.resize(std::max<std::size_t>(size, 74 + 28), '\0');
    return data;
}

inline std::vector<AllPspEntry> SampleAllPspEntries()
{
    return {
        {0x1800, std::string(5000, 'D')},
        {0x800, SceExecutable("boot!loader", 3000)},
        {0x1400, "RIFF" + std::string(100, 'a')},
    };
}

} // namespace fixture
