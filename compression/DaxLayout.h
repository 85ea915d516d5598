// Where the frames of an existing DAX file lie: its header and two tables,
// checked against the file's size before anything is read by them or written.
#pragma once

#include "BinaryFile.h"
#include "DaxFormat.h"
#include "GatherRead.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class DaxLayoutFault {
    None,
    NotDax,      // fewer than 32 bytes, or the wrong magic
    ShortTables, // the tables do not fit in the file or cannot be read
    LongFrame,   // a frame longer than 9216 bytes
    FramePastEnd,
};

struct DaxLayout {
    DaxHeader header;
    std::uint64_t fileSize = 0;
};

[[nodiscard]] DaxLayoutFault ReadDaxLayout(const BinaryFile& file, DaxLayout& layout);

// Position and length of frames first to first + count - 1.
[[nodiscard]] bool ReadDaxFrames(const BinaryFile& file, const DaxLayout& layout, std::uint64_t first,
                                 std::size_t count, std::vector<FilePiece>& frames);

// LongFrame or FramePastEnd for a frame that cannot be right.
[[nodiscard]] DaxLayoutFault CheckDaxFrame(const DaxLayout& layout, const FilePiece& frame);

// Checks every frame, reading the tables in pieces; the bad one in badFrame.
[[nodiscard]] DaxLayoutFault CheckDaxFrames(const BinaryFile& file, const DaxLayout& layout, std::uint64_t& badFrame);
