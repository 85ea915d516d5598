// Where the blocks of an existing CSO file lie: its header and index, checked
// against the file's size before anything is read by them or written.
#pragma once

#include "BinaryFile.h"
#include "CsoFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CsoBlock {
    std::uint64_t position = 0;
    std::uint32_t length = 0; // bytes to read: the stream, or the stored block
    bool stored = false;
};

enum class CsoLayoutFault {
    None,
    ShortHeader, // fewer than 24 bytes
    NotCso,      // magic, a zero length or block size, or a block size or shift out of range
    ShortIndex,  // the index does not fit in the file or cannot be read
    BadEntry,    // an index entry cannot be right (see LocateCsoBlock)
};

struct CsoLayout {
    CsoHeader header;
    std::uint64_t fileSize = 0;
    std::uint64_t blockCount = 0;
    // What the blocks give back: the image length, or only the whole blocks
    // of an older file that dropped the partial one.
    std::uint64_t outputLength = 0;

    std::uint64_t IndexEnd() const { return CsoHeader::kSize + 4 * (blockCount + 1); }
    // Bytes of block that belong to the image: the block size, or the rest of
    // the image for a last block that the image ends inside.
    std::uint32_t NeededBytes(std::uint64_t block) const;
    // The largest read a block may need.
    std::uint32_t MaxBlockData() const { return 2 * header.blockSize; }
};

[[nodiscard]] CsoLayoutFault ReadCsoLayout(const BinaryFile& file, CsoLayout& layout);

// Index entries first to first + count, the one after the last included.
[[nodiscard]] bool ReadCsoIndex(const BinaryFile& file, std::uint64_t first, std::size_t count,
                                std::vector<std::uint32_t>& entries);

// The data of block from its index entry and the next. False when they put it
// before the end of the index, before the previous block, past the end of the
// file, or make a compressed block longer than two blocks.
[[nodiscard]] bool LocateCsoBlock(const CsoLayout& layout, std::uint64_t block, std::uint32_t entry,
                                  std::uint32_t next, CsoBlock& located);

// Locates every block, reading the index in pieces. ShortIndex or BadEntry
// with the block in badBlock.
[[nodiscard]] CsoLayoutFault CheckCsoIndex(const BinaryFile& file, const CsoLayout& layout, std::uint64_t& badBlock);
