// NFSU2 ZDIR files made from the layout: 24-byte records from offset 0 (word,
// part number, start sector, word, size, word). The words nothing reads hold
// marks, so a test sees they are kept. Parts put each entry on a 2048-byte
// boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct ZdirRecord {
    std::uint32_t part = 0;
    std::uint32_t sector = 0;
    std::uint32_t size = 0;
};

inline std::size_t ZdirStartOffset(std::size_t i) { return 24 * i + 8; }

inline std::string Zdir(const std::vector<ZdirRecord>& records)
{
    kit::FixtureBytes zdir;
    for (const ZdirRecord& r : records)
        zdir.U32LE(0xA0A0A0A0u).U32LE(r.part).U32LE(r.sector).U32LE(0xC0C0C0C0u).U32LE(r.size).U32LE(0xE0E0E0E0u);
    return zdir.Bytes();
}

struct ZzdataPart {
    std::vector<ZdirRecord> records;
    std::string data;
};

inline ZzdataPart ZzdataFile(std::uint32_t part, const std::vector<std::string>& entries)
{
    ZzdataPart files;
    kit::FixtureBytes data;
    for (const std::string& bytes : entries) {
        data.PadTo((data.Size() + 2047) / 2048 * 2048);
        files.records.push_back(
            {part, static_cast<std::uint32_t>(data.Size() / 2048), static_cast<std::uint32_t>(bytes.size())});
        data.Raw(bytes);
    }
    files.data = data.Bytes();
    return files;
}

} // namespace fixture
