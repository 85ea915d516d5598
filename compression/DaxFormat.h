// DAX image, all numbers little-endian:
//
//   offset        size   content
//        0           4   u32 magic 0x00584144 ("DAX" and a zero byte)
//        4           4   u32 length of the image
//        8          24   six u32, zero when we write them; not read
//       32       4 x F   u32 per frame: file position of its data
//   32 + 4F      2 x F   u16 per frame: length of its data
//   32 + 6F          -   frame data, frame after frame
//
// F = the image length divided by 8192, rounded up. Frame k holds bytes
// k x 8192 to k x 8192 + 8191 of the image (the last one the rest) as one
// zlib stream (RFC 1950), always compressed, never longer than 9216 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct DaxHeader {
    static constexpr std::size_t kSize = 32;
    static constexpr std::uint32_t kMagic = 0x00584144u;
    static constexpr std::uint32_t kFrameSize = 8192;
    // The compression buffer: no frame's data is longer.
    static constexpr std::uint32_t kMaxFrameData = 9216;

    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint32_t imageLength = 0;

    std::uint64_t FrameCount() const { return (static_cast<std::uint64_t>(imageLength) + kFrameSize - 1) / kFrameSize; }
    // Where the frame data starts: after both tables.
    std::uint64_t TablesEnd() const { return kSize + 6 * FrameCount(); }
    // Bytes of the image in frame: 8192, or the rest for the last one.
    std::uint32_t FrameBytes(std::uint64_t frame) const;

    Bytes Encode() const;
    // False when the magic is wrong.
    [[nodiscard]] static bool Decode(const Bytes& bytes, DaxHeader& header);
};
