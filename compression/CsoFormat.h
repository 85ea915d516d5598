// CSO image, all numbers little-endian:
//
//   offset        size        content
//        0           4        "CISO"
//        4           4        u32 header size (0 when we write it; not read)
//        8           8        u64 length of the image
//       16           4        u32 block size (2048 when we write it)
//       20           1        u8 version (1; not read)
//       21           1        u8 index shift (0 when we write it)
//       22           2        reserved
//       24   4 x (N+1)        u32 index, one entry per block and a closing one
//        -           -        block data, in block order
//
// Index entry: bits 0-30 the file position of the block's data shifted right
// by the index shift; bit 31 set means the block is stored as it is
// (block-size bytes), clear means a raw deflate stream (RFC 1951) that runs
// to the next entry's position. The closing entry marks the end of the data.
//
// N = the image length divided by the block size, rounded up: an image that
// ends inside a block keeps that block, padded with zeros. Older files drop
// it and hold only the whole blocks; their data starts after an index of
// floor + 1 entries, right after it or at the next unit of the index shift.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct CsoHeader {
    static constexpr std::size_t kSize = 24;
    static constexpr std::uint32_t kStoredFlag = 0x80000000u;
    static constexpr std::uint32_t kPositionMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t kWrittenBlockSize = 2048;
    static constexpr std::uint8_t kWrittenVersion = 1;
    // Larger blocks are refused: no reader needs them and the buffers are
    // sized from the block size.
    static constexpr std::uint32_t kMaxBlockSize = 1u << 20;
    // Positions are 31 bits; a larger shift puts every block past any file.
    static constexpr std::uint8_t kMaxIndexShift = 31;

    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint32_t headerSize = 0;
    std::uint64_t imageLength = 0;
    std::uint32_t blockSize = kWrittenBlockSize;
    std::uint8_t version = kWrittenVersion;
    std::uint8_t indexShift = 0;

    Bytes Encode() const;
    // False when the magic is not "CISO"; the other fields are not judged here.
    [[nodiscard]] static bool Decode(const Bytes& bytes, CsoHeader& header);
};
