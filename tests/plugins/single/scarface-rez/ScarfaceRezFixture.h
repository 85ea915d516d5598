// Scarface REZ archives made in code: entry data at the records' offsets,
// then the directory at D: 24-byte records, a 20-byte block whose first word
// is D, and a 2048-byte tail that begins with a nonzero word (so the backward
// scan from E - 2048 stops right there and finds D 20 bytes earlier).
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct RezRecord {
    std::uint32_t start, size, id, hash;
    std::string data = {};  // written at start when not empty
};

inline std::string RezDirectory(const std::vector<RezRecord>& records, std::uint32_t directory)
{
    kit::FixtureBytes dir;
    for (const RezRecord& r : records)
        dir.U32LE(r.start).U32LE(r.size).U32LE(r.id).U32LE(r.hash).Raw("keep8byt");
    dir.U32LE(directory).Zeros(16);
    dir.U32LE(0x7A4552).Raw(std::string(2044, '\0'));
    return dir.Bytes();
}

inline std::string MakeRez(const std::vector<RezRecord>& records, std::uint32_t directory)
{
    kit::FixtureBytes rez;
    for (const RezRecord& r : records)
        if (!r.data.empty())
            rez.At(r.start).Raw(r.data);
    rez.At(directory).Raw(RezDirectory(records, directory));
    return rez.Bytes();
}

// Out of offset order, with an empty slot.
inline std::vector<RezRecord> SampleRezRecords()
{
    return {
        {0x1000, 0x20, 7, 0x11, std::string(0x20, 'b')},
        {0, 0, 0, 0},
        {0x800, 0x300, 9, 0x22, "\x89PNG" + std::string(0x2FC, 'a')},
        {0x1800, 3, 0, 0x33, "ccc"},
    };
}

inline std::string SampleRez() { return MakeRez(SampleRezRecords(), 0x2000); }

} // namespace fixture
