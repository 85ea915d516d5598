// Valkyrie Profile PFS archives made in code: a one-sector header, entries
// in whole sectors from sector 1, then the start table to the end of the file.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

// Each entry's data fills whole sectors (the table has no sizes).
inline std::string MakeValkyriePfs(const std::vector<std::string>& entries, const std::string& tableTail = "")
{
    kit::FixtureBytes pfs;
    pfs.Raw("MakePfs").PadTo(0x800);
    std::vector<std::uint32_t> sectors;
    for (const std::string& data : entries) {
        sectors.push_back(static_cast<std::uint32_t>(pfs.Size() / 0x800));
        pfs.Raw(data).PadTo((pfs.Size() + 0x7FF) / 0x800 * 0x800);
    }
    const auto tableSector = static_cast<std::uint32_t>(pfs.Size() / 0x800);
    for (std::uint32_t sector : sectors)
        pfs.U32LE(sector);
    pfs.Raw(tableTail);
    pfs.At(32).U32LE(static_cast<std::uint32_t>(entries.size())).U32LE(tableSector);
    return pfs.Bytes();
}

inline std::string PfsSectors(std::string start, std::size_t count, char fill)
{
    start.resize(count * 0x800, fill);
    return start;
}

inline std::vector<std::string> SamplePfsEntries()
{
    return {PfsSectors("RIFF", 2, 'a'), PfsSectors(std::string("\x7F" "ELF", 4), 1, 'b'), PfsSectors("none", 1, 'c'),
            PfsSectors("TIM2", 3, 'd')};
}

} // namespace fixture
