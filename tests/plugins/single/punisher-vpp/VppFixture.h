// VPP archives made in code: the magic, the count at 8, a length word at 12,
// the directory offset at 16, 32-byte records at the directory, and each
// entry's data where the directory's sizes put it.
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

// Where the first entry's data begins for a directory at offset holding count records.
inline std::uint32_t VppFirstStart(std::uint32_t directory, std::size_t count)
{
    const std::uint32_t end = directory + 32 * static_cast<std::uint32_t>(count);
    return end - end % 2048 + 2048;
}

// The second size word holds the size plus 0x100, so a listing that read it shows.
inline std::string MakeVpp(const std::vector<VppEntry>& entries, std::uint32_t directory = 0x40)
{
    kit::FixtureBytes vpp;
    vpp.Raw("\xCE\x0A\x89\x51").U32LE(0x11111111).U32LE(static_cast<std::uint32_t>(entries.size()))
        .U32LE(kVppLengthWord).U32LE(directory);
    vpp.At(directory);
    for (const VppEntry& e : entries) {
        const auto size = static_cast<std::uint32_t>(e.data.size());
        vpp.Raw(e.nameField.substr(0, 24)).Zeros(24 - std::min<std::size_t>(e.nameField.size(), 24));
        vpp.U32LE(size).U32LE(size + 0x100);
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
