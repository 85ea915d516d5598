// The end of a rebuilt image: the shrinkers pad it to whole sectors, append
// the post-gap and a UDF anchor, and bring the volume size in line with it.
//
// Anchor sector: kAnchorTemplate (a UDF anchor volume descriptor pointer: main
// descriptor sequence 32768 bytes at sector 32, reserve at sector 48), then
// zeros; its tag location is the sector it lies in, and its checksum and CRC
// are computed for that.
#pragma once

#include "BinaryFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::disc {

inline constexpr unsigned char kAnchorTemplate[32] = {
    0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0xB5, 0xF0, 0x07, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x80, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00};

constexpr std::uint64_t kPostGapSectors = 150;
constexpr std::string_view kPostGapMark = "postgap";

// Byte offset of the primary volume descriptor's volume space size.
constexpr std::uint64_t kPrimaryVolumeSize = 32848;

class ImageTail {
public:
    ImageTail(BinaryFile& image, const std::string& path) : m_image(image), m_path(path) {}

    std::uint64_t Length();
    // Zeros up to the next whole sector, so the last file keeps its last
    // partial sector; returns the image's sectors.
    std::uint64_t PadToWholeSectors();
    void ZeroSectors(std::uint64_t first, std::uint64_t count);
    void Write(std::uint64_t offset, std::string_view bytes);
    void WriteAnchor(std::uint64_t sector);

    // Whether the image holds bytes at offset (false when it ends before them).
    [[nodiscard]] bool Holds(std::uint64_t offset, std::string_view bytes);

    std::uint32_t VolumeSize(std::uint64_t field = kPrimaryVolumeSize);
    // sectors, little- and big-endian, into the volume size of each descriptor.
    void SetVolumeSize(const std::vector<std::uint64_t>& descriptors, std::uint64_t sectors);

private:
    void Read(std::uint64_t offset, void* bytes, std::size_t length);

    BinaryFile& m_image;
    const std::string& m_path;
};

// Opens a rebuilt image again to close its end; code ("... [%s]") names a
// failure.
void ReopenRebuiltImage(BinaryFile& image, const std::string& path, const char* code);

// Closes a rebuilt image; a write the close reports failed ends the call.
void CloseRebuiltImage(BinaryFile& image, const std::string& path);

} // namespace kelvo::disc
