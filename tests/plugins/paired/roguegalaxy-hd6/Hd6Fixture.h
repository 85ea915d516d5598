// Rogue Galaxy HD6 files made from the layout: a 48-byte header, the fragment
// pool (F), the token area (B) with each record's token run at the offset it
// asks for, and the 8-byte records (R0): u16 low bits of the token offset,
// u24 start field, u24 size field.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// The bytes of one token.
inline std::string Hd6Token(std::uint32_t token)
{
    if (token > 0 && token < 0x80)
        return std::string(1, static_cast<char>(token));
    return {static_cast<char>(0x80 | (token & 0x7F)), static_cast<char>(token >> 7)};
}

struct Hd6Record {
    std::string tokens;            // token bytes without the closing 0
    std::uint32_t tokenOffset = 0; // from B; its low 16 bits are stored
    std::uint32_t startField = 0;  // 512-byte units plus the wrap count
    std::uint32_t sizeField = 0;   // 16-byte units
};

struct Hd6Layout {
    std::size_t pool = 48, tokens = 0, records = 0;
};

inline std::string Hd6(const std::vector<std::string>& fragments, const std::vector<Hd6Record>& records,
                       Hd6Layout* layout = nullptr)
{
    Hd6Layout l;
    kit::FixtureBytes pool;
    for (const std::string& fragment : fragments)
        pool.CStr(fragment);
    l.tokens = l.pool + pool.Size();
    std::size_t area = 0;
    for (const Hd6Record& record : records)
        area = std::max(area, record.tokenOffset + record.tokens.size() + 1);
    l.records = (l.tokens + area + 3) & ~std::size_t{3};

    kit::FixtureBytes hd6;
    hd6.Raw("HD6").U8(1).U32LE(static_cast<std::uint32_t>(l.pool)).Raw("kept12bytes!");
    hd6.U32LE(static_cast<std::uint32_t>(l.tokens)).Raw("kept12bytes!");
    hd6.U32LE(static_cast<std::uint32_t>(records.size() + 1)).U32LE(static_cast<std::uint32_t>(l.records));
    hd6.PadTo(l.pool).Raw(pool.Bytes());
    for (const Hd6Record& record : records)
        hd6.At(l.tokens + record.tokenOffset).Raw(record.tokens).U8(0);
    hd6.At(l.records);
    for (const Hd6Record& record : records) {
        hd6.U16LE(static_cast<std::uint16_t>(record.tokenOffset));
        for (std::uint32_t field : {record.startField, record.sizeField})
            hd6.U8(field & 0xFF).U8((field >> 8) & 0xFF).U8((field >> 16) & 0xFF);
    }
    if (layout)
        *layout = l;
    return hd6.Bytes();
}

struct Hd6Files {
    std::string hd6;
    std::string dat;
    std::vector<std::string> listed;
};

// Each payload (a multiple of 16 bytes) on its own 2048-byte sectors, in
// record order, named by its token run. With wrap, the second record's token
// offset lies one 64 KiB span on, so its start field counts one wrap.
inline Hd6Files Hd6Pair(const std::vector<std::string>& fragments,
                        const std::vector<std::pair<std::string, std::string>>& files, bool wrap = false)
{
    Hd6Files out;
    std::vector<Hd6Record> records;
    std::uint32_t tokenOffset = wrap ? 0xFFF0 : 0;
    std::uint32_t wraps = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [tokens, data] = files[i];
        if (wrap && i == 1) {
            tokenOffset = 0x10010;
            wraps = 1;
        }
        records.push_back({tokens, tokenOffset, static_cast<std::uint32_t>(out.dat.size() / 512) + wraps,
                           static_cast<std::uint32_t>(data.size() / 16)});
        tokenOffset += static_cast<std::uint32_t>(tokens.size() + 1);
        out.dat += data;
        out.dat.resize((out.dat.size() + 2047) / 2048 * 2048, '\0');
        out.listed.push_back(data);
    }
    out.hd6 = Hd6(fragments, records);
    return out;
}

} // namespace fixture
