// Guitar Hero HDR files made from the layout: 12 kept bytes, u32 ARK size,
// u32 L and the name block, u32 K and K name offsets, u32 N and N 20-byte
// entries (start, file name index, folder name index, size, 4 kept bytes).
// The pair builder lays the entries out back to back in an ARK, in reverse
// entry order, so the table is out of offset order.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct ArkEntry {
    std::uint32_t start = 0;
    std::uint32_t fileName = 0;    // name indexes
    std::uint32_t folderName = 0;
    std::uint32_t size = 0;
};

struct HdrLayout {
    std::size_t entryTable = 0;    // file offset of entry 0
};

inline std::string ArkHdr(const std::vector<std::string>& names, const std::vector<ArkEntry>& entries,
                          std::uint32_t arkSize = 0, HdrLayout* layout = nullptr)
{
    std::string block;
    std::vector<std::uint32_t> offsets;
    for (const std::string& name : names) {
        offsets.push_back(static_cast<std::uint32_t>(block.size()));
        block += name;
        block += '\0';
    }
    kit::FixtureBytes hdr;
    hdr.Raw("kept twelve!").U32LE(arkSize).U32LE(static_cast<std::uint32_t>(block.size())).Raw(block);
    hdr.U32LE(static_cast<std::uint32_t>(offsets.size()));
    for (std::uint32_t offset : offsets)
        hdr.U32LE(offset);
    hdr.U32LE(static_cast<std::uint32_t>(entries.size()));
    if (layout)
        layout->entryTable = hdr.Size();
    for (const ArkEntry& e : entries)
        hdr.U32LE(e.start).U32LE(e.fileName).U32LE(e.folderName).U32LE(e.size).Raw("kep4");
    return hdr.Bytes();
}

struct ArkFiles {
    std::string hdr;
    std::string ark;
};

// One folder name ("songs") and one file name per payload; payloads in
// offset order.
inline ArkFiles ArkPair(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::string> names = {"songs"};
    std::vector<ArkEntry> entries;
    std::string ark;
    for (const auto& [name, data] : files) {
        names.push_back(name);
        entries.insert(entries.begin(), {static_cast<std::uint32_t>(ark.size()),
                                         static_cast<std::uint32_t>(names.size() - 1), 0,
                                         static_cast<std::uint32_t>(data.size())});
        ark += data;
    }
    return {ArkHdr(names, entries, static_cast<std::uint32_t>(ark.size())), ark};
}

} // namespace fixture
