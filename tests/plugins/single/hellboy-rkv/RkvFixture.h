// RKV2 archives made in code: the count at 4, the table at T (32 unless
// given: 20-byte records in the order given), the names right behind it,
// entry data at the records' offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct RkvEntry {
    std::string name;
    std::uint32_t start, size;
    std::string data = {};   // written at start when not empty
};

constexpr std::uint32_t kRkvTable = 32;

inline std::uint32_t RkvRecord(std::size_t i, std::uint32_t table = kRkvTable)
{
    return table + 20 * static_cast<std::uint32_t>(i);
}

inline std::string MakeRkv(const std::vector<RkvEntry>& entries, std::size_t minimumSize = 0x800,
                           std::uint32_t table = kRkvTable)
{
    kit::FixtureBytes rkv;
    rkv.Raw("RKV2").U32LE(static_cast<std::uint32_t>(entries.size())).At(20).U32LE(table).PadTo(table);
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rkv.U32LE(static_cast<std::uint32_t>(names.size())).U32LE(0x44440000 + static_cast<std::uint32_t>(i));
        rkv.U32LE(entries[i].size).U32LE(entries[i].start).U32LE(0x66660000 + static_cast<std::uint32_t>(i));
        names += entries[i].name;
        names += '\0';
    }
    rkv.Raw(names).PadTo(minimumSize);
    for (const RkvEntry& e : entries)
        if (!e.data.empty())
            rkv.At(e.start).Raw(e.data);
    return rkv.Bytes();
}

// A plain entry, a package holding two entries up to its .pkg, and one more.
inline std::vector<RkvEntry> PackagedRkvEntries()
{
    std::string package = std::string(0x100, 'P') + std::string(0x100, 'X') + std::string(0x100, 'Y');
    return {
        {"z.dat", 0x1800, 0x20, std::string(0x20, 'Z')},
        {"pack/x.dat", 0x900, 0x100, std::string(0x100, 'X')},
        {"0first.dat", 0x400, 0x10, std::string(0x10, 'F')},
        {"pack/a.BPK", 0x800, 0x300, package},
        {"pack/y.dat", 0xA00, 0x100, std::string(0x100, 'Y')},
        {"pack/b.pkg", 0x1000, 0x8, std::string(8, 'K')},
    };
}

} // namespace fixture
