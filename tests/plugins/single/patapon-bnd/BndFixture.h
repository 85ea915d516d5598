// BND archives made in code: "BND" and any fourth byte, the name table
// offset at 16, the file count at 32, then either 16-byte records at 48 or a
// name table; entry data at the offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct BndEntry {
    std::uint32_t start, size;
    std::string data = {};  // written at start when not empty
};

inline void WriteBndData(kit::FixtureBytes& bnd, std::uint32_t start, const std::string& data)
{
    if (!data.empty())
        bnd.At(start).Raw(data);
}

// No name table: records at 48 in the order given.
inline std::string MakePlainBnd(const std::vector<BndEntry>& entries, std::size_t minimumSize = 0x800)
{
    kit::FixtureBytes bnd;
    bnd.Raw("BND\x07").At(16).U32LE(0).At(32).U32LE(static_cast<std::uint32_t>(entries.size())).At(48);
    for (std::size_t i = 0; i < entries.size(); ++i)
        bnd.U32LE(entries[i].start).U32LE(entries[i].size).U32LE(0xCAFE0000 + static_cast<std::uint32_t>(i)).U32LE(0);
    bnd.PadTo(minimumSize);
    for (const BndEntry& e : entries)
        WriteBndData(bnd, e.start, e.data);
    return bnd.Bytes();
}

// One name record; start and size both 0 make it a folder.
struct BndName {
    std::string name;
    std::uint32_t start = 0, size = 0;
    std::string data = {};
    char terminator = '\0';
    // A folder's own name record, by index; -1: the record itself.
    int ownRecord = -1;
};

constexpr std::uint32_t kBndNameTable = 0x40;
constexpr std::uint32_t kBndInformation = 0x400;

// Name records from 0x43 one after another; the information record of name
// i at 0x400 + 16 i (so a file's LbaPos is 0x408 + 16 i). count: the file
// count in the header, by default the number of files.
inline std::string MakeNamedBnd(const std::vector<BndName>& names, int count = -1, std::size_t minimumSize = 0x800)
{
    std::vector<std::uint32_t> records;
    std::uint32_t at = kBndNameTable + 3;
    for (const BndName& n : names) {
        records.push_back(at);
        at += 4 + static_cast<std::uint32_t>(n.name.size()) + 4;
    }
    int files = 0;
    for (const BndName& n : names)
        files += n.start != 0 || n.size != 0;

    kit::FixtureBytes bnd;
    bnd.Raw("BND\x07").At(16).U32LE(kBndNameTable).At(32).U32LE(static_cast<std::uint32_t>(count < 0 ? files : count));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const BndName& n = names[i];
        const auto information = kBndInformation + 16 * static_cast<std::uint32_t>(i);
        bnd.At(records[i]).U32LE(information).Raw(n.name).Raw(std::string(1, n.terminator)).Raw("\x01\x02\x03");
        const std::uint32_t own = records[n.ownRecord < 0 ? i : static_cast<std::size_t>(n.ownRecord)];
        bnd.At(information).U32LE(0xAAAA0000).U32LE(own - 3).U32LE(n.start).U32LE(n.size);
    }
    bnd.PadTo(minimumSize);
    for (const BndName& n : names)
        WriteBndData(bnd, n.start, n.data);
    return bnd.Bytes();
}

// A folder, two files in it (one name ended by a blank), a second folder
// that replaces the first, and a file in it; files not in data order.
inline std::vector<BndName> SampleBndNames()
{
    return {
        {"snd/"},
        {"a.vag", 0x1000, 0x10, std::string(0x10, 'A')},
        {"b", 0x800, 0x20, std::string(0x20, 'B'), ' '},
        {"lvl/"},
        {"c.dat", 0x1800, 0x1, "C"},
    };
}

} // namespace fixture
