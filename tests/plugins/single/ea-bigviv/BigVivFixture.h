// EA BIG/VIV archives made in code: "BIG" and a version character, the
// length field at 4, the big-endian count at 8, records from 16 (17 for
// version '5'): big-endian offset and size, the name and its NUL (and one
// more byte for version '5'); entry data at the offsets.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct BigEntry {
    std::uint32_t start, size;
    std::string name;
    std::string data = {};  // written at start when not empty
};

enum class BigLength { LittleEndian, BigEndian, Other };

inline std::string MakeBigViv(const std::vector<BigEntry>& entries, char version = 'F',
                              BigLength length = BigLength::LittleEndian, std::size_t minimumSize = 0x400)
{
    const bool shifted = version == '5';
    kit::FixtureBytes big;
    big.Raw("BIG").U8(static_cast<std::uint8_t>(version)).U32LE(0)
        .U32BE(static_cast<std::uint32_t>(entries.size())).Raw("hdr!");
    if (shifted)
        big.U8(0x55);
    for (const BigEntry& e : entries) {
        big.U32BE(e.start).U32BE(e.size).CStr(e.name);
        if (shifted)
            big.U8(0x66);
    }
    big.PadTo(minimumSize);
    for (const BigEntry& e : entries)
        if (!e.data.empty())
            big.At(e.start).Raw(e.data);
    const auto size = static_cast<std::uint32_t>(big.Size());
    if (length == BigLength::LittleEndian)
        big.At(4).U32LE(size);
    else if (length == BigLength::BigEndian)
        big.At(4).U32BE(size);
    else
        big.At(4).U32LE(0x12345678);
    return big.Bytes();
}

// In table order, not data order; names with a blank and folders.
inline std::vector<BigEntry> SampleBigEntries()
{
    return {
        {0x200, 0x10, "art/first file.fsh", std::string(0x10, 'A')},
        {0x100, 0x80, "second.dat", std::string(0x80, 'B')},
        {0x300, 0x1, "x", "C"},
    };
}

} // namespace fixture
