// Forbidden Siren 2 ROM files made from the layout: "SLPK", u32 count at 8,
// u32 string base at 12, 16-byte records from 32 (name and data-file name
// offsets from the base, start, size word with flags in bits 28-31), then the
// names. Data files put each entry on a 2048-byte boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct SpkRecord {
    std::string name;
    std::string dataFile;
    std::uint32_t start = 0;
    std::uint32_t sizeWord = 0;  // size and flags as stored
};

inline std::size_t SpkRecordOffset(std::size_t i) { return 32 + 16 * i; }

inline std::string SpkRom(const std::vector<SpkRecord>& records)
{
    const std::uint32_t base = static_cast<std::uint32_t>(SpkRecordOffset(records.size()));
    kit::FixtureBytes names;
    kit::FixtureBytes rom;
    rom.Raw("SLPK").U32LE(0x20000).U32LE(static_cast<std::uint32_t>(records.size())).U32LE(base).Zeros(16);
    for (const SpkRecord& r : records) {
        const auto name = static_cast<std::uint32_t>(names.Size());
        names.CStr(r.name);
        const auto dataFile = static_cast<std::uint32_t>(names.Size());
        names.CStr(r.dataFile);
        rom.U32LE(name).U32LE(dataFile).U32LE(r.start).U32LE(r.sizeWord);
    }
    rom.Raw(names.Bytes());
    return rom.Bytes();
}

struct SpkData {
    std::vector<SpkRecord> records;
    std::string data;
};

// One data file's entries laid out in it, with their records (flags 0).
inline SpkData SpkDataFile(const std::string& dataFile, const std::vector<std::pair<std::string, std::string>>& entries)
{
    SpkData files;
    kit::FixtureBytes data;
    for (const auto& [name, bytes] : entries) {
        data.PadTo((data.Size() + 2047) / 2048 * 2048);
        files.records.push_back({name, dataFile, static_cast<std::uint32_t>(data.Size()),
                                 static_cast<std::uint32_t>(bytes.size())});
        data.Raw(bytes);
    }
    files.data = data.Bytes();
    return files;
}

} // namespace fixture
