// Dissidia PACKAGE_INFO.BIN files made from the layout: 4 kept bytes, "pack",
// u32 count, 12 kept bytes, then 16-byte records (u32 start, 24-bit size with
// a kept fourth byte, 8 kept bytes). The pair builder lays the entries' data
// out in PACKAGE.BIN on 2048-byte boundaries in reverse record order, so the
// table is out of offset order as the game's is.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct PackageRecord {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint8_t sizeHighByte = 0;  // the kept byte at +7
};

inline std::string PackageInfo(const std::vector<PackageRecord>& records, std::uint32_t count)
{
    kit::FixtureBytes info;
    info.Raw("head").Raw("pack").U32LE(count).Raw("kept kept ke");
    for (const PackageRecord& r : records)
        info.U32LE(r.start).U32LE((r.size & 0xFFFFFF) | std::uint32_t{r.sizeHighByte} << 24).Raw("keep8byt");
    return info.Bytes();
}

inline std::string PackageInfo(const std::vector<PackageRecord>& records)
{
    return PackageInfo(records, static_cast<std::uint32_t>(records.size()));
}

struct PackageFiles {
    std::string info;
    std::string package;
};

// payloads in offset order; records hold them last first.
inline PackageFiles PackagePair(const std::vector<std::string>& payloads)
{
    std::vector<PackageRecord> records;
    kit::FixtureBytes package;
    for (const std::string& data : payloads) {
        package.PadTo((package.Size() + 2047) / 2048 * 2048);
        records.insert(records.begin(), {static_cast<std::uint32_t>(package.Size()),
                                         static_cast<std::uint32_t>(data.size()), 0x05});
        package.Raw(data);
    }
    return {PackageInfo(records), package.Bytes()};
}

} // namespace fixture
