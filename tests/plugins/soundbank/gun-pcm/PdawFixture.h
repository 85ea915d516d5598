// PDAW table files made in code: the count at 8, 36-byte records from 20
// (part, offset in the part, size, 24 unused bytes); and the part files the
// records point into.
#pragma once

#include "FixtureBytes.h"

#include <map>
#include <string>
#include <vector>

namespace fixture {

struct PdawEntry {
    std::uint32_t part, offset, size;
    std::string data = {};  // written at offset in the part file
};

inline std::string MakePdaw(const std::vector<PdawEntry>& entries)
{
    kit::FixtureBytes dat;
    dat.Raw("PDAW").At(8).U32LE(static_cast<std::uint32_t>(entries.size())).At(20);
    for (const PdawEntry& e : entries)
        dat.U32LE(e.part).U32LE(e.offset).U32LE(e.size).Raw("twenty-four unused bytes");
    return dat.Bytes();
}

// The part files' bytes by part number.
inline std::map<std::uint32_t, std::string> MakePdawParts(const std::vector<PdawEntry>& entries)
{
    std::map<std::uint32_t, kit::FixtureBytes> parts;
    for (const PdawEntry& e : entries)
        parts[e.part].At(e.offset).Raw(e.data);
    std::map<std::uint32_t, std::string> bytes;
    for (auto& [part, file] : parts)
        bytes[part] = file.Bytes();
    return bytes;
}

// Three entries in two parts, each on a 2048-byte boundary.
inline std::vector<PdawEntry> SamplePdawEntries()
{
    return {
        {0, 0x0, 3000, std::string(3000, 'a')},
        {1, 0x0, 2, "bb"},
        {0, 0x1000, 5000, std::string(5000, 'c')},
    };
}

} // namespace fixture
