// VBG music banks made in code: "VBG ", the base word, the count and the
// table's sector in the header, 16-byte records on that sector, the music at
// start sector x 2048 + base word / 16.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct VbgMusic {
    std::uint32_t sector, size;
    std::string data = {};   // written at the entry's start when not empty
};

struct VbgShape {
    std::uint32_t baseWord = 0x8000;   // base offset 0x800
    std::uint32_t tableSector = 1;
    std::size_t minimumSize = 0x1000;
};

// The first word of each record and the sector counts hold values the
// listing must not read: the record's number in the high half.
inline std::string MakeVbg(const std::vector<VbgMusic>& music, const VbgShape& shape = {})
{
    kit::FixtureBytes bank;
    bank.Raw("VBG ").U32LE(shape.baseWord).U32LE(static_cast<std::uint32_t>(music.size())).U32LE(shape.tableSector);
    bank.At(std::size_t{shape.tableSector} * 2048);
    std::uint32_t number = 0;
    for (const VbgMusic& m : music) {
        bank.U32LE(0xA5000000 + number).U32LE(m.sector).U32LE(0x77000000 + number).U32LE(m.size);
        ++number;
    }
    bank.PadTo(shape.minimumSize);
    for (const VbgMusic& m : music)
        if (!m.data.empty())
            bank.At(std::size_t{m.sector} * 2048 + shape.baseWord / 16).Raw(m.data);
    return bank.Bytes();
}

// Three pieces with data, with the base of 0x800 the game's banks use.
inline std::vector<VbgMusic> SampleMusic()
{
    return {
        {1, 0x10, std::string(0x10, 'A')},
        {2, 0x900, std::string(0x900, 'B')},
        {4, 0x1, "C"},
    };
}

} // namespace fixture
