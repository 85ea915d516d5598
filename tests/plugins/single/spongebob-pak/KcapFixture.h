// kcap PAK archives made in code: the length at 12, the name area's offset at
// 16, the count at 20, 12-byte records from 24, the name area right behind
// the table or at the offset given (names stored in reverse order, so name
// offsets differ from table order), entry data at the records' offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct KcapEntry {
    std::uint32_t start, size;
    std::string name;
    std::string data = {};   // written at start when not empty
};

inline std::string MakeKcap(const std::vector<KcapEntry>& entries, std::size_t minimumSize = 0x1000,
                            std::uint32_t namesAt = 0)
{
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t nameArea = namesAt != 0 ? namesAt : 24 + 12 * count;
    std::vector<std::uint32_t> nameOffsets(entries.size());
    std::string names;
    for (std::size_t i = entries.size(); i-- > 0;) {
        nameOffsets[i] = static_cast<std::uint32_t>(names.size());
        names += entries[i].name;
        names += '\0';
    }
    kit::FixtureBytes pak;
    pak.Raw("kcap").U32LE(2).U32LE(0).U32LE(0xDEADBEEF).U32LE(nameArea).U32LE(count);
    for (std::size_t i = 0; i < entries.size(); ++i)
        pak.U32LE(nameOffsets[i]).U32LE(entries[i].start).U32LE(entries[i].size);
    pak.PadTo(nameArea).Raw(names).PadTo(minimumSize);
    for (const KcapEntry& e : entries)
        if (!e.data.empty())
            pak.At(e.start).Raw(e.data);
    return pak.Bytes();
}

inline std::vector<KcapEntry> SampleKcapEntries()
{
    return {
        {0x800, 0x10, "levels/bb01/level.hip", std::string(0x10, 'A')},
        {0x1000, 0x900, "boot.hip", std::string(0x900, 'B')},
        {0x2000, 0x1, "sound/music.snd", "C"},
    };
}

} // namespace fixture
