// IDX files with a "DFI" header made from the layout: a 32-byte header (T at
// 20 counts one entry more than those given), 16-byte entries (type, span,
// name offset from the entry, sector, size) and then the names.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct DfiEntry {
    bool folder = false;
    std::uint16_t span = 0;
    std::string name;
    std::uint32_t sector = 0;
    std::uint32_t size = 0;
};

inline DfiEntry DfiFolder(std::string name, std::uint16_t span)
{
    return {true, span, std::move(name)};
}

inline DfiEntry DfiFile(std::string name, std::uint32_t sector = 0, std::uint32_t size = 1)
{
    return {false, 0, std::move(name), sector, size};
}

constexpr std::size_t kDfiFirstEntry = 32;

inline std::string DfiIdx(const std::vector<DfiEntry>& entries)
{
    kit::FixtureBytes idx;
    idx.Raw("DFI").U8(7).U32LE(0x11111111).U32LE(0x22222222).Raw("kept8byt");
    idx.U32LE(static_cast<std::uint32_t>(16 * (entries.size() + 1))).Raw("kept8byt");
    std::size_t name = kDfiFirstEntry + 16 * entries.size();
    for (const DfiEntry& entry : entries) {
        const std::size_t at = idx.Size();
        idx.U16LE(entry.folder ? 1 : 0).U16LE(entry.span).U32LE(static_cast<std::uint32_t>(name - at));
        idx.U32LE(entry.sector).U32LE(entry.size);
        name += entry.name.size() + 1;
    }
    for (const DfiEntry& entry : entries)
        idx.CStr(entry.name);
    return idx.Bytes();
}

struct DfiFiles {
    std::string idx;
    std::string img;
    std::vector<std::string> listed;
};

// Each file entry gets the next of data, stored in entry order on 2048-byte
// sectors.
inline DfiFiles DfiPair(std::vector<DfiEntry> entries, const std::vector<std::string>& data)
{
    DfiFiles files;
    std::size_t next = 0;
    for (DfiEntry& entry : entries) {
        if (entry.folder)
            continue;
        const std::string& bytes = data[next++];
        entry.sector = static_cast<std::uint32_t>(files.img.size() / 2048);
        entry.size = static_cast<std::uint32_t>(bytes.size());
        files.img += bytes;
        files.img.resize((files.img.size() + 2047) / 2048 * 2048, '\0');
        files.listed.push_back(bytes);
    }
    files.idx = DfiIdx(entries);
    return files;
}

} // namespace fixture
