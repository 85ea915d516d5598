// Game executables made from the layouts: the ELF magic, a build's four
// bytes at offset 32, the records at their fixed places and zeros elsewhere;
// and data archives with each entry on a 2048-byte boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

inline kit::FixtureBytes Executable(std::size_t size, std::string_view build = "\x34\x00\x00\x00")
{
    kit::FixtureBytes exe;
    exe.Raw("\x7F" "ELF\x01\x01\x01").At(32).Raw(build).PadTo(size);
    return exe;
}

inline void PutU24(kit::FixtureBytes& bytes, std::size_t offset, std::uint32_t value)
{
    const char b[3] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16)};
    bytes.At(offset).Raw({b, 3});
}

struct DataArchive {
    std::string bytes;
    std::vector<std::uint32_t> sectors;  // each payload's first sector
};

inline DataArchive Archive(const std::vector<std::string>& payloads)
{
    DataArchive archive;
    kit::FixtureBytes data;
    for (const std::string& payload : payloads) {
        data.PadTo((data.Size() + 2047) / 2048 * 2048);
        archive.sectors.push_back(static_cast<std::uint32_t>(data.Size() / 2048));
        data.Raw(payload);
    }
    archive.bytes = data.Bytes();
    return archive;
}

inline std::uint32_t SectorsOf(const std::string& payload)
{
    return static_cast<std::uint32_t>((payload.size() + 2047) / 2048);
}

// A payload as a table that counts sectors lists it: zero-filled to its last sector.
inline std::string WholeSectors(const std::string& payload)
{
    return payload + std::string(SectorsOf(payload) * 2048 - payload.size(), '\0');
}

inline std::string IndexOf(const std::vector<std::uint32_t>& starts)
{
    kit::FixtureBytes index;
    for (std::uint32_t start : starts)
        index.U32LE(start).Raw("TarqTarq");
    return index.Bytes();
}

using kit::Hex8;

inline std::uint32_t LoadU24(std::string_view bytes, std::size_t offset)
{
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8 |
           static_cast<unsigned char>(bytes[offset + 2]) << 16;
}

} // namespace fixture
