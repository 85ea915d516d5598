// BF archives made in code: the header, the offset table at 68, the name
// table at 68 + 8S, then each entry (its size word and data) on a 2048-byte
// boundary; scrambled on request.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

constexpr std::uint32_t kBigBfTableKey = 0x5A17E42C;

struct BigBfEntry {
    std::string name;
    std::string data;  // without the size word in front
};

struct BigBfLayout {
    std::string magic = "BIG";
    std::uint32_t version = 34;
    std::uint32_t recordLength = 84;
    std::uint32_t slots = 4;
    bool scrambled = false;
    std::size_t dataStart = 0;  // 0: the next 2048-byte boundary behind the name table
};

// The bytes an entry lists: its size word, then its data.
inline std::string BigBfEntryBytes(const BigBfEntry& entry)
{
    kit::FixtureBytes bytes;
    bytes.U32LE(static_cast<std::uint32_t>(entry.data.size())).Raw(entry.data);
    return bytes.Bytes();
}

inline std::vector<std::string> BigBfEntryBytes(const std::vector<BigBfEntry>& entries)
{
    std::vector<std::string> all;
    for (const BigBfEntry& e : entries)
        all.push_back(BigBfEntryBytes(e));
    return all;
}

inline void ScrambleBigBf(std::string& bytes, std::size_t regionEnd)
{
    for (std::size_t at = 4; at + 4 <= regionEnd; at += 4) {
        const std::uint32_t word = kit::LoadU32LE(bytes, at) ^ kBigBfTableKey;
        kit::FixtureBytes stored;
        stored.U32LE(word);
        bytes.replace(at, 4, stored.Bytes());
    }
}

inline std::string MakeBigBf(const BigBfLayout& layout, const std::vector<BigBfEntry>& entries)
{
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::size_t nameTable = 68 + 8 * std::size_t{layout.slots};
    const std::size_t tablesEnd = nameTable + layout.recordLength * entries.size();
    const std::size_t dataStart = layout.dataStart ? layout.dataStart : (tablesEnd + 0x7FF) / 0x800 * 0x800;

    kit::FixtureBytes bf;
    bf.Raw(layout.magic).Raw("\x01").U32LE(layout.version).U32LE(count);
    bf.At(32).U32LE(layout.slots).At(52).U32LE(68);
    std::size_t position = dataStart;
    for (std::uint32_t i = 0; i < count; ++i) {
        bf.At(68 + 8 * i).U32LE(static_cast<std::uint32_t>(position)).U32LE(0xEEEE0000 + i);
        bf.At(nameTable + layout.recordLength * i).U32LE(static_cast<std::uint32_t>(entries[i].data.size()));
        bf.Raw(std::string(16, '\xCC')).CStr(entries[i].name);
        bf.At(position).Raw(BigBfEntryBytes(entries[i]));
        position = (bf.Size() + 0x7FF) / 0x800 * 0x800;
        bf.PadTo(position);
    }
    bf.PadTo(dataStart);
    std::string bytes = bf.Bytes();
    if (layout.scrambled) {
        bytes.replace(16, 4, std::string("\0\0\0\0", 4));
        ScrambleBigBf(bytes, dataStart);
    }
    return bytes;
}

inline std::vector<BigBfEntry> SampleBigBfEntries()
{
    return {
        {"tex/a.b.c", std::string(300, 'A')},
        {"x y.z", std::string(5000, 'B')},
        {"a", "C"},
    };
}

} // namespace fixture
