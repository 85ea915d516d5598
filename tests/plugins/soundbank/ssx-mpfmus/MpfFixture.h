// MPF tables and MUS stream files made from the layout: "xDFP", T at 52 and
// E at 56, 8-byte entries (start in 128-byte units, a kept word); streams
// open with "SCHl" on 128-byte boundaries, each padded with zeros to the next.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

inline std::string MakeMpf(const std::vector<std::uint32_t>& units, std::uint32_t first = 0x40)
{
    kit::FixtureBytes mpf;
    mpf.Raw("xDFP").At(52).U32LE(first).U32LE(first + 8 * static_cast<std::uint32_t>(units.size()));
    mpf.At(first);
    for (std::uint32_t unit : units)
        mpf.U32LE(unit).U32LE(0xC0FFEE00 + unit);
    mpf.PadTo(mpf.Size() + 16);
    return mpf.Bytes();
}

struct MusPair {
    std::string mpf;
    std::string mus;
    std::vector<std::string> streams;  // each stream's bytes as listed
};

// Stream bodies follow their "SCHl"; the table lists them in file order.
inline MusPair MakeMusPair(const std::vector<std::string>& bodies)
{
    kit::FixtureBytes mus;
    std::vector<std::uint32_t> units;
    std::vector<std::size_t> starts;
    for (const std::string& body : bodies) {
        mus.PadTo((mus.Size() + 127) / 128 * 128);
        starts.push_back(mus.Size());
        units.push_back(static_cast<std::uint32_t>(mus.Size() / 128));
        mus.Raw("SCHl").Raw(body);
    }
    MusPair pair{MakeMpf(units), mus.Bytes(), {}};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : pair.mus.size();
        pair.streams.push_back(pair.mus.substr(starts[i], end - starts[i]));
    }
    return pair;
}

} // namespace fixture
