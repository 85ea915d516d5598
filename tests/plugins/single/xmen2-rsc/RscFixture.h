// X-Men 2 RSC archives made in code: the count, 64-byte records (offset,
// size, name), entry data at its offset.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct RscEntry {
    std::uint32_t offset;
    std::string name;   // written into the record's 56 name bytes as it is
    std::string data;
};

inline std::string MakeRsc(const std::vector<RscEntry>& entries, std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes rsc;
    rsc.U32LE(static_cast<std::uint32_t>(entries.size()));
    for (const RscEntry& e : entries) {
        const std::size_t record = rsc.Position();
        rsc.U32LE(e.offset).U32LE(static_cast<std::uint32_t>(e.data.size())).Raw(e.name.substr(0, 56));
        rsc.PadTo(record + 64).At(record + 64);
    }
    rsc.PadTo(minimumSize);
    for (const RscEntry& e : entries)
        if (!e.data.empty())
            rsc.At(e.offset).Raw(e.data);
    return rsc.Bytes();
}

inline std::vector<RscEntry> SampleRscEntries()
{
    return {
        {0x1000, "level1.geo", std::string(3000, 'L')},
        {0x800, "menu.tex", "tx"},
        {0x2000, "level2.geo", std::string(5000, 'M')},
    };
}

} // namespace fixture
