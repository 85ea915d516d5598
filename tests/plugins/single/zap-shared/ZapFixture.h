// ZAP archives made in code: "ZAP", the first data offset at 4, the record
// count at 8, records from 18 (size, u16 name length, name, two filler
// bytes), then each file's data where the sizes put it.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct ZapRecord {
    std::string name;           // stored as given; its length is L
    std::string data = {};      // a file's data; empty: a folder record
    bool Folder() const { return data.empty(); }
};

// ovlUnit: the unit of files whose extension is exactly "ovl".
inline std::string MakeZap(const std::vector<ZapRecord>& records, std::uint32_t firstData = 0x800,
                           std::uint32_t ovlUnit = 2048)
{
    kit::FixtureBytes zap;
    zap.Raw("ZAP").U8(1).U32LE(firstData).U32LE(static_cast<std::uint32_t>(records.size())).Raw("zapzap");
    for (const ZapRecord& r : records)
        zap.U32LE(static_cast<std::uint32_t>(r.data.size())).U16LE(static_cast<std::uint16_t>(r.name.size()))
            .Raw(r.name).Raw("\xEE\xEE");
    zap.PadTo(firstData);
    std::size_t start = firstData;
    for (const ZapRecord& r : records) {
        if (r.Folder())
            continue;
        zap.At(start).Raw(r.data);
        const std::size_t dot = r.name.rfind('.');
        const bool ovl = dot != std::string::npos && r.name.substr(dot + 1) == "ovl";
        const std::size_t unit = ovl ? ovlUnit : 2048;
        start += (r.data.size() + unit - 1) / unit * unit;
    }
    return zap.Bytes();
}

// Folders nested and left with "..", an overlay in the middle, a name in
// upper case and one whose last extension is not ovl. Records lie at
// 0x12, 0x1E, 0x2B, 0x38, 0x45, 0x4F, 0x5C, 0x69.
inline std::vector<ZapRecord> SampleZapRecords()
{
    return {
        {"snd/"},
        {"a.vag", std::string(100, 'A')},
        {"deep/"},
        {"b.ovl", std::string(100, 'B')},
        {".."},
        {"c.bin", std::string(2048, 'C')},
        {"d.OVL", std::string(3000, 'D')},
        {"e.ovl.bak", std::string(10, 'E')},
    };
}

} // namespace fixture
