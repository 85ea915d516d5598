// PACK banks made from the layout: "PACK", u32 (unused), u32 count at 8, then
// 12-byte records (u32 offset, u32 size, u32 unknown) from 12. The bank
// builder lays the sounds out behind the table, each on a 2048-byte boundary;
// a slot without data gets the 0xFFFFFFEB size marker and the place where
// the next sound starts.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr std::uint32_t kPackNoData = 0xFFFFFFEB;

struct PackBankRecord {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t unknown = 0x77777777;
};

inline std::string MakePackBank(const std::vector<PackBankRecord>& records, std::uint32_t count)
{
    kit::FixtureBytes bank;
    bank.Raw("PACK").U32LE(0x01000000).U32LE(count);
    for (const PackBankRecord& r : records)
        bank.U32LE(r.offset).U32LE(r.size).U32LE(r.unknown);
    return bank.Bytes();
}

inline std::string MakePackBank(const std::vector<PackBankRecord>& records)
{
    return MakePackBank(records, static_cast<std::uint32_t>(records.size()));
}

struct PackBankSound {
    std::string data;
    bool noData = false;
};

inline std::string PackBankWithSounds(const std::vector<PackBankSound>& sounds)
{
    std::vector<PackBankRecord> records;
    std::uint32_t at = 2048;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(sounds[i].data.size());
        records.push_back({at, sounds[i].noData ? kPackNoData : size, static_cast<std::uint32_t>(0xAB00 + i)});
        at += (size + 2047) / 2048 * 2048;
    }
    kit::FixtureBytes bank;
    bank.Raw(MakePackBank(records));
    for (std::size_t i = 0; i < sounds.size(); ++i)
        bank.PadTo(records[i].offset).Raw(sounds[i].data);
    return bank.Bytes();
}

} // namespace fixture
