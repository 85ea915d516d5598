// Dissidia containers made in code, one builder per kind: the magic and the
// count where the kind keeps them, its records from the first record on, and
// entry data at the records' offsets.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fixture {

struct DissidiaEntry {
    std::uint32_t start, size;
    std::string data = {};   // written at start when not empty
    std::string label = {};  // ARC: the 4-byte tag; MPK: the name
    std::uint32_t skip = 0;  // SSCF: the skip word
};

inline void WriteData(kit::FixtureBytes& bytes, const std::vector<DissidiaEntry>& entries)
{
    for (const DissidiaEntry& e : entries)
        if (!e.data.empty())
            bytes.At(e.start).Raw(e.data);
}

inline std::string MakeDissidiaArc(const std::vector<DissidiaEntry>& entries)
{
    kit::FixtureBytes arc;
    arc.Raw(std::string("ARC\x01", 4)).U32LE(static_cast<std::uint32_t>(entries.size())).PadTo(20);
    for (const DissidiaEntry& e : entries)
        arc.Raw(e.label.substr(0, 4)).PadTo(arc.Size() + 4 - std::min<std::size_t>(4, e.label.size()))
            .U32LE(e.start).U32LE(e.size).U32LE(0xA5A5A5A5);
    WriteData(arc, entries);
    return arc.Bytes();
}

// Names follow the records.
inline std::string MakeDissidiaMpk(const std::vector<DissidiaEntry>& entries)
{
    kit::FixtureBytes mpk;
    mpk.Raw("MPK ").At(8).U32LE(static_cast<std::uint32_t>(entries.size())).PadTo(16);
    auto names = static_cast<std::uint32_t>(16 + 16 * entries.size());
    for (const DissidiaEntry& e : entries) {
        mpk.U32LE(names).U32LE(e.start).U32LE(e.size).U32LE(0xA5A5A5A5);
        names += static_cast<std::uint32_t>(e.label.size() + 1);
    }
    for (const DissidiaEntry& e : entries)
        mpk.CStr(e.label);
    WriteData(mpk, entries);
    return mpk.Bytes();
}

inline std::string MakeDissidiaPack(const std::string& magic, const std::vector<DissidiaEntry>& entries)
{
    kit::FixtureBytes pack;
    pack.Raw(magic).At(10).U16LE(static_cast<std::uint16_t>(entries.size())).PadTo(16);
    for (const DissidiaEntry& e : entries)
        pack.U32LE(e.start).U32LE(e.size);
    WriteData(pack, entries);
    return pack.Bytes();
}

inline std::string MakeDissidiaSscf(const std::vector<DissidiaEntry>& entries, std::size_t minimumSize = 0)
{
    kit::FixtureBytes bank;
    bank.Raw("SSCF").At(12).U16LE(static_cast<std::uint16_t>(entries.size())).PadTo(32);
    for (const DissidiaEntry& e : entries)
        bank.U32LE(e.skip).U32LE(e.start).U32LE(e.size).Raw(std::string(20, 'k'));
    WriteData(bank, entries);
    bank.PadTo(minimumSize);
    std::string bytes = bank.Bytes();
    bytes.replace(8, 4, kit::FixtureBytes().U32LE(static_cast<std::uint32_t>(bytes.size())).Bytes());
    return bytes;
}

} // namespace fixture
