// Group files of 24 made from the layout: "TOC0", N entries of 8 bytes (u24
// start sector, a byte, u16, u16 kind), then one 20-byte record per file
// entry (u32, u32 size, 4-byte extension, 8 bytes). The file builder puts the
// entries' data on sectors right after the table, with the stored starts
// counted from an origin of the game's choosing.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr std::uint16_t kTocFileKind = 0xFFFF;

struct TocEntry {
    std::uint32_t startWord = 0;   // as stored: u24 sector and the byte above it
    std::uint16_t kind = kTocFileKind;
    std::uint32_t size = 0;        // file entries only
    std::string extension;         // at most 4 bytes
};

inline std::size_t TocFileCount(const std::vector<TocEntry>& entries)
{
    std::size_t files = 0;
    for (const TocEntry& e : entries)
        files += e.kind == kTocFileKind;
    return files;
}

inline std::string GroupToc(const std::vector<TocEntry>& entries)
{
    kit::FixtureBytes toc;
    toc.Raw("TOC0").U32LE(static_cast<std::uint32_t>(entries.size()))
        .U32LE(static_cast<std::uint32_t>(TocFileCount(entries))).U32LE(0);
    for (const TocEntry& e : entries)
        toc.U32LE(e.startWord).U16LE(0x1234).U16LE(e.kind);
    for (const TocEntry& e : entries) {
        if (e.kind != kTocFileKind)
            continue;
        const std::size_t at = toc.Size();
        toc.U32LE(0xCAFE).U32LE(e.size).Raw(e.extension).PadTo(at + 12).Raw("rest....");
    }
    return toc.Bytes();
}

inline std::size_t TocSize(std::size_t entries, std::size_t files)
{
    return 16 + 8 * entries + 20 * files;
}

struct GroupItem {
    std::string extension;
    std::string data;
    bool file = true;   // false: an entry of another kind, without data
};

// The entries' data on whole sectors from the first one after the table;
// starts stored as origin + the sector's distance from entry 0's.
inline std::string GroupFile(const std::vector<GroupItem>& items, std::uint32_t origin)
{
    std::size_t files = 0;
    for (const GroupItem& item : items)
        files += item.file;
    const std::size_t firstSector = (TocSize(items.size(), files) + 2047) / 2048;
    std::vector<TocEntry> entries;
    std::string data;
    for (const GroupItem& item : items) {
        const auto sector = static_cast<std::uint32_t>(firstSector + data.size() / 2048);
        const std::uint32_t stored = origin + sector - static_cast<std::uint32_t>(firstSector);
        if (!item.file) {
            entries.push_back({stored, 0x0001});
            continue;
        }
        entries.push_back({stored, kTocFileKind, static_cast<std::uint32_t>(item.data.size()), item.extension});
        data += item.data;
        data.resize((data.size() + 2047) / 2048 * 2048, '\0');
    }
    kit::FixtureBytes file;
    file.Raw(GroupToc(entries)).PadTo(firstSector * 2048).Raw(data);
    return file.Bytes();
}

} // namespace fixture
