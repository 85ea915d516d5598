// Barbie WAD files made from the layout: u32 count, then per entry its
// NUL-terminated name, fill to a multiple of 4, and a 16-byte record (start,
// size, size again, 4 kept bytes), 76 bytes for ".mib" names (FileID at +24).
// The pair builder lays the entries out back to back in an STR.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct WadEntry {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint32_t fileId = 0;    // ".mib" records only
    bool mibRecord = false;      // a 76-byte record
};

struct WadLayout {
    std::vector<std::size_t> records;  // LbaPos of each entry
};

inline std::string Wad(const std::vector<WadEntry>& entries, std::uint32_t count, WadLayout* layout = nullptr)
{
    kit::FixtureBytes wad;
    wad.U32LE(count);
    for (const WadEntry& e : entries) {
        const std::size_t first = wad.Size();
        wad.CStr(e.name);
        wad.Raw(std::string((4 - (wad.Size() - first) % 4) % 4, '\xF1'));
        if (layout)
            layout->records.push_back(wad.Size());
        wad.U32LE(e.start).U32LE(e.size).U32LE(e.size).Raw("kep4");
        if (e.mibRecord)
            wad.Raw("mib kept").U32LE(e.fileId).Raw(std::string(48, '\xAB'));
    }
    return wad.Bytes();
}

inline std::string Wad(const std::vector<WadEntry>& entries, WadLayout* layout = nullptr)
{
    return Wad(entries, static_cast<std::uint32_t>(entries.size()), layout);
}

struct WadFiles {
    std::string wad;
    std::string str;
};

inline WadFiles WadPair(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<WadEntry> entries;
    std::string str;
    for (const auto& [name, data] : files) {
        const bool mib = name.size() > 4 && name.substr(name.size() - 4) == ".mib";
        entries.push_back({name, static_cast<std::uint32_t>(str.size()), static_cast<std::uint32_t>(data.size()),
                           mib ? 0x77u : 0u, mib});
        str += data;
    }
    return {Wad(entries), str};
}

} // namespace fixture
