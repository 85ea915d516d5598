// Tales of Destiny 2 TBL files made from the layout: 8-byte records from
// offset 0 (u32 start + fill, u32 kept). The pair builder lays the entries
// out in a BIN on 64-byte boundaries and ends the table with a record for the
// end of the data, as the game does.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

inline std::string Tbl(const std::vector<std::uint32_t>& words)
{
    kit::FixtureBytes tbl;
    for (std::uint32_t word : words)
        tbl.U32LE(word).U32LE(0xC0DE0000u + static_cast<std::uint32_t>(tbl.Size()));
    return tbl.Bytes();
}

struct TblFiles {
    std::string tbl;
    std::string bin;
};

inline TblFiles TblPair(const std::vector<std::string>& payloads)
{
    std::vector<std::uint32_t> words;
    std::string bin;
    for (const std::string& data : payloads) {
        const std::uint32_t fill = static_cast<std::uint32_t>((64 - data.size() % 64) % 64);
        words.push_back(static_cast<std::uint32_t>(bin.size()) + fill);
        bin += data;
        bin.append(fill, '\0');
    }
    words.push_back(static_cast<std::uint32_t>(bin.size()));
    return {Tbl(words), bin};
}

} // namespace fixture
