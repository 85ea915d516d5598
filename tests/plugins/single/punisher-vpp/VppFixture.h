// VPP archives made in code: the magic, the count, a length word, the
// directory offset, 32-byte records at the directory, and each entry's data
// where the directory's sizes put it.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fixture {

struct VppEntry {
    std::string nameField;  // up to 24 bytes, stored as given (NUL-padded)
    std::string data;       // the size is its length
};

constexpr std::uint32_t kVppLengthWord = 0x0BADF00D;

// Where the header's words and a record's fields lie.
constexpr std::size_t kVppCountField = 8;
constexpr std::size_t kVppLengthField = 12;
constexpr std::size_t kVppDirectoryField = 16;
constexpr std::uint32_t kVppDefaultDirectory = 0x40;
constexpr std::uint32_t kVppRecordSize = 32;
constexpr std::size_t kVppNameFieldSize = 24;
constexpr std::size_t kVppSizesField = 24;  // the size, then the second size word

// Where record index lies in a directory at offset directory.
constexpr std::size_t VppRecord(std::size_t index, std::uint32_t directory = kVppDefaultDirectory)
{
    return directory + index * kVppRecordSize;
}

// Where the first entry's data begins for a directory at offset holding count records.
inline std::uint32_t VppFirstStart(std::uint32_t directory, std::size_t count)
{
    const std::uint32_t end = directory + kVppRecordSize * static_cast<std::uint32_t>(count);
    return end - end % 2048 + 2048;
}

// The second size word holds the size plus 0x100, so a listing that read it shows.
inline std::string MakeVpp(const std::vector<VppEntry>& entries, std::uint32_t directory = kVppDefaultDirectory)
{
    kit::FixtureBytes vpp;
    vpp.Raw("\xCE\x0A\x89\x51").U32LE(0x11111111);
    vpp.At(kVppCountField).U32LE(static_cast<std::uint32_t>(entries.size()));
    vpp.At(kVppLengthField).U32LE(kVppLengthWord);
    vpp.At(kVppDirectoryField).U32LE(directory);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const VppEntry& e = entries[i];
        const auto size = static_cast<std::uint32_t>(e.data.size());
        vpp.At(VppRecord(i, directory)).Raw(e.nameField.substr(0, kVppNameFieldSize));
        vpp.At(VppRecord(i, directory) + kVppSizesField).U32LE(size).U32LE(size + 0x100);
    }
    std::uint32_t start = VppFirstStart(directory, entries.size());
    vpp.PadTo(start);
    for (const VppEntry& e : entries) {
        vpp.At(start).Raw(e.data);
        start += static_cast<std::uint32_t>((e.data.size() + 2047) / 2048 * 2048);
    }
    return vpp.Bytes();
}

inline std::vector<VppEntry> SampleVppEntries()
{
    return {
        {"snd/a.vag", std::string(100, 'A')},
        {"b.bin", std::string(2048, 'B')},
        {"c.dat", std::string(3000, 'C')},
    };
}

} // namespace fixture
