// PS2PAK archives made from the layout: the HSH text ("name part size
// offset", decimal, one line per entry) and the part files. Part 0 begins with
// its table (u32 N, u32 end + 3, u32 base B, 4 bytes, then per HSH line u32
// size, u32 offset - B, 4 bytes); the other parts hold data only. Each part's
// entries lie on 16-byte boundaries in HSH order.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr std::size_t kPk2Table = 16;

struct Ps2PakItem {
    std::string name;
    std::uint32_t part = 0;
    std::string data;
};

struct Ps2PakFiles {
    std::string hsh;
    std::vector<std::string> parts;   // PS2PAK_0.PK2, PS2PAK_1.PK2, ...
    std::uint32_t base = 0;
};

inline std::string Pk2Name(std::uint32_t part)
{
    return "PS2PAK_" + std::to_string(part) + ".PK2";
}

inline std::size_t Pk2RecordOffset(std::size_t i)
{
    return kPk2Table + 12 * i;
}

inline Ps2PakFiles Ps2Pak(const std::vector<Ps2PakItem>& items, const char* lineEnd = "\n")
{
    Ps2PakFiles files;
    files.base = static_cast<std::uint32_t>((Pk2RecordOffset(items.size()) + 15) / 16 * 16);
    std::vector<kit::FixtureBytes> parts(1);
    parts[0].Zeros(files.base);
    kit::FixtureBytes table;
    table.U32LE(static_cast<std::uint32_t>(items.size())).U32LE(0).U32LE(files.base).Raw("keep");
    for (const Ps2PakItem& item : items) {
        if (parts.size() <= item.part)
            parts.resize(item.part + 1);
        kit::FixtureBytes& part = parts[item.part];
        part.PadTo((part.Size() + 15) / 16 * 16);
        const auto offset = static_cast<std::uint32_t>(part.Size());
        part.Raw(item.data);
        table.U32LE(static_cast<std::uint32_t>(item.data.size())).U32LE(offset - files.base).Raw("kept");
        files.hsh += item.name + " " + std::to_string(item.part) + " " + std::to_string(item.data.size()) + " " +
                     std::to_string(offset) + lineEnd;
    }
    const std::string& head = table.Bytes();
    for (const kit::FixtureBytes& part : parts)
        files.parts.push_back(part.Bytes());
    files.parts[0].replace(0, head.size(), head);
    return files;
}

} // namespace fixture
