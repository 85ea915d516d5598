// Chronicles of Narnia DAT archives made in code: the table's offset and size
// at 0, entry data at the records' offsets, and the table block (entry
// records, name parts, string pool) behind the data.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct NarniaEntry {
    std::uint32_t start, size;
    std::string data = {};  // written at start when not empty
};

struct NamePart {
    std::string text;
    bool last;
};

inline std::string NarniaTable(const std::vector<NarniaEntry>& entries, const std::vector<NamePart>& parts)
{
    kit::FixtureBytes table;
    table.U32LE(0x4E41524E).U32LE(static_cast<std::uint32_t>(entries.size()));
    for (std::size_t k = 0; k < entries.size(); ++k)
        table.U32LE(entries[k].start).U32LE(entries[k].size).U32LE(entries[k].size).U32LE(0xC0DE0000u + k);
    table.U32LE(static_cast<std::uint32_t>(parts.size())).U32LE(0);
    std::string pool;
    for (const NamePart& part : parts) {
        table.U32LE(static_cast<std::uint32_t>(pool.size())).U16LE(0x1234).U16LE(part.last ? 1 : 0);
        pool += part.text;
        pool += '\0';
    }
    table.Raw(pool);
    return table.Bytes();
}

inline std::string MakeNarnia(const std::vector<NarniaEntry>& entries, const std::vector<NamePart>& parts,
                              std::uint32_t tableOffset)
{
    const std::string table = NarniaTable(entries, parts);
    kit::FixtureBytes dat;
    dat.U32LE(tableOffset).U32LE(static_cast<std::uint32_t>(table.size()));
    for (const NarniaEntry& e : entries)
        if (!e.data.empty())
            dat.At(e.start).Raw(e.data);
    dat.At(tableOffset).Raw(table);
    return dat.Bytes();
}

inline std::vector<NarniaEntry> SampleNarniaEntries()
{
    return {
        {0x1000, 0x20, std::string(0x20, 'b')},
        {0x800, 0x700, std::string(0x700, 'a')},
        {0x2000, 3, "ccc"},
    };
}

// The second entry's name has three parts; the last entry takes the table's
// last part.
inline std::vector<NamePart> SampleNameParts()
{
    return {{"menu.bin", true}, {"gfx", false}, {"ui", false}, {"logo one.tm2", true}, {"x", false}, {"end.bin", false}};
}

inline std::string SampleNarnia() { return MakeNarnia(SampleNarniaEntries(), SampleNameParts(), 0x2003); }

} // namespace fixture
