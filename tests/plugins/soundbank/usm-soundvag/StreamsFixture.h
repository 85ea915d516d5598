// STREAMS sound containers made in code: the header's data fields at 24, the
// tag at 32, the count at 64, 40-byte stream records from 264, the streams
// at the records' offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct VagStream {
    std::uint32_t offset, size;
    std::string data = {};   // written at offset when not empty
};

constexpr std::size_t kStreamsTable = 264;
constexpr std::size_t kStreamRecord = 40;

// The record words the plug-in never reads hold their record's number, so a
// patch in the wrong place shows.
inline std::string MakeStreams(const std::vector<VagStream>& streams, std::size_t minimumSize = 0x1000,
                               std::uint32_t dataOffset = 2048)
{
    kit::FixtureBytes bank;
    bank.At(24).U32LE(dataOffset).U32LE(static_cast<std::uint32_t>(minimumSize - dataOffset)).Raw("STREAMS");
    bank.At(64).U32LE(static_cast<std::uint32_t>(streams.size())).PadTo(kStreamsTable);
    std::uint32_t number = 0x11110000;
    for (const VagStream& s : streams) {
        bank.U32LE(s.size);
        for (int word = 0; word < 4; ++word)
            bank.U32LE(number + static_cast<std::uint32_t>(word));
        bank.U32LE(s.offset);
        for (int word = 0; word < 4; ++word)
            bank.U32LE(~number);
        ++number;
    }
    bank.PadTo(minimumSize);
    for (const VagStream& s : streams)
        if (!s.data.empty())
            bank.At(s.offset).Raw(s.data);
    return bank.Bytes();
}

// Three streams with data, sector-aligned as the game's containers are.
inline std::vector<VagStream> SampleStreams()
{
    return {
        {0x800, 0x10, std::string(0x10, 'A')},
        {0x1000, 0x900, std::string(0x900, 'B')},
        {0x2000, 0x1, "C"},
    };
}

} // namespace fixture
