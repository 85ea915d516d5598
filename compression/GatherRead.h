// Reads scattered pieces of a file into one buffer, piece after piece.
// Pieces that follow each other in the file are read in one call, so a
// compressed image whose blocks lie in order costs one read per batch.
#pragma once

#include "BinaryFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FilePiece {
    std::uint64_t position = 0;
    std::uint32_t length = 0;
};

// starts[i] receives where piece i begins in buffer. False when a read
// failed; failedPiece is then the first piece of that read.
[[nodiscard]] bool GatherPieces(const BinaryFile& file, const std::vector<FilePiece>& pieces,
                                std::vector<std::uint8_t>& buffer, std::vector<std::size_t>& starts,
                                std::size_t& failedPiece);
