// SPH headers made from the layout: u32 at 0 (unused), u32 count at 4, then
// 16-byte records (u32 offset, u32 size, u32 unknown, u16 id, 2 unknown
// bytes). The pair builder lays the sounds out in one SPB, each on a
// 2048-byte boundary, with recognisable unknown fields.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct SphRecord {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint16_t id = 0;
    std::uint32_t unknown = 0x5A5A5A5A;
    std::uint16_t tail = 0xC3C3;
};

inline std::string MakeSph(const std::vector<SphRecord>& records, std::uint32_t count)
{
    kit::FixtureBytes sph;
    sph.U32LE(0x48505300).U32LE(count);
    for (const SphRecord& r : records)
        sph.U32LE(r.offset).U32LE(r.size).U32LE(r.unknown).U16LE(r.id).U16LE(r.tail);
    return sph.Bytes();
}

inline std::string MakeSph(const std::vector<SphRecord>& records)
{
    return MakeSph(records, static_cast<std::uint32_t>(records.size()));
}

struct SphFiles {
    std::string sph;
    std::string spb;
};

inline SphFiles SphPair(const std::vector<std::string>& sounds)
{
    std::vector<SphRecord> records;
    kit::FixtureBytes spb;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        spb.PadTo((spb.Size() + 2047) / 2048 * 2048);
        records.push_back({static_cast<std::uint32_t>(spb.Size()), static_cast<std::uint32_t>(sounds[i].size()),
                           static_cast<std::uint16_t>(0x100 + i), static_cast<std::uint32_t>(0xAB00 + i),
                           static_cast<std::uint16_t>(0xEE00 + i)});
        spb.Raw(sounds[i]);
    }
    return {MakeSph(records), spb.Bytes()};
}

} // namespace fixture
