// GGXA BIN archives made in code: N name slots of 32 bytes from 32, M
// records of 24 bytes behind them, then the data area; record offsets count
// from the data area.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fixture {

struct GgxaRecord {
    std::uint32_t slot, offset, size;
    std::string data = {};   // written at the data area + offset when not empty
};

constexpr std::uint32_t kGgxaSecondSize = 0x5EC0;   // the +8 size copy as stored

inline std::size_t GgxaDataBase(std::size_t slots, std::size_t records) { return 32 + 32 * slots + 24 * records; }

// One slot per name; records beyond the names (M > N) are kept but not listed.
inline std::string MakeGgxa(const std::vector<std::string>& names, const std::vector<GgxaRecord>& records,
                            std::size_t minimumSize = 0x400)
{
    kit::FixtureBytes bin;
    bin.Raw("GGXA").Raw("head").At(16).U32LE(static_cast<std::uint32_t>(names.size()));
    bin.U32LE(static_cast<std::uint32_t>(records.size())).PadTo(32);
    for (const std::string& name : names)
        bin.Raw(name.substr(0, 32)).PadTo(bin.Size() + 32 - std::min<std::size_t>(name.size(), 32));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GgxaRecord& r = records[i];
        bin.U32LE(r.slot).U32LE(0x11110000 + static_cast<std::uint32_t>(i)).U32LE(kGgxaSecondSize).U32LE(r.size);
        bin.U32LE(0x22220000 + static_cast<std::uint32_t>(i)).U32LE(r.offset);
    }
    bin.PadTo(minimumSize);
    const std::size_t base = GgxaDataBase(names.size(), records.size());
    for (const GgxaRecord& r : records)
        if (!r.data.empty())
            bin.At(base + r.offset).Raw(r.data);
    return bin.Bytes();
}

inline std::vector<std::string> SampleGgxaNames() { return {"stage 01.gim", "sound.at3", "menu.bin"}; }

// Three listed records naming the slots out of order, and one record more.
inline std::vector<GgxaRecord> SampleGgxaRecords()
{
    return {
        {2, 0x0, 0x30, std::string(0x30, 'A')},
        {0, 0x40, 0x1000, std::string(0x1000, 'B')},
        {1, 0x1040, 0x1, "C"},
        {0, 0x1050, 0x0},
    };
}

} // namespace fixture
