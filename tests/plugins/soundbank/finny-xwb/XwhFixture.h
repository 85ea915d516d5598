// RXWS header files made in code: 28-byte records from 52, the name offsets
// one word behind the name base, the names behind them; and the XWB of data.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct XwhEntry {
    std::uint32_t offset, size;  // in the XWB
    std::string name;            // stored with a NUL
    std::string data = {};       // written at offset in the XWB
};

inline std::uint64_t XwhNameBase(std::size_t count) { return 52 + 28 * count + 12; }

inline std::string MakeXwh(const std::vector<XwhEntry>& entries)
{
    const std::uint64_t nameBase = XwhNameBase(entries.size());
    kit::FixtureBytes xwh;
    xwh.Raw("RXWS").At(20).U32LE(static_cast<std::uint32_t>(nameBase - 48));
    xwh.At(32).U32LE(static_cast<std::uint32_t>(entries.size())).At(52);
    for (const XwhEntry& e : entries)
        xwh.U32LE(e.offset).U32LE(e.size).Raw("twenty unused bytes!");
    std::string names;
    xwh.At(nameBase).U32LE(0xABCD);
    for (const XwhEntry& e : entries) {
        xwh.U32LE(static_cast<std::uint32_t>(4 + 4 * entries.size() + names.size()));
        names += e.name;
        names += '\0';
    }
    xwh.Raw(names);
    return xwh.Bytes();
}

inline std::string MakeXwhData(const std::vector<XwhEntry>& entries)
{
    kit::FixtureBytes xwb;
    for (const XwhEntry& e : entries)
        xwb.At(e.offset).Raw(e.data);
    return xwb.Bytes();
}

// Three entries aligned as the rebuild aligns them (16 bytes).
inline std::vector<XwhEntry> SampleXwhEntries()
{
    return {
        {0x0, 3000, "splash", std::string(3000, 'a')},
        {0xBC0, 2, "bubble two", "bb"},
        {0xBD0, 5000, "bubble three", std::string(5000, 'c')},
    };
}

} // namespace fixture
