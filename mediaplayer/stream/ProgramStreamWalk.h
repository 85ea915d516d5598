// The walk over the units of an MPEG program stream that both movie
// extractors share; it copies the payloads of video stream 0 and skips the rest.
#pragma once

#include "BinaryFile.h"

#include <cstdint>

struct ProgramStreamWalk {
    std::uint64_t firstUnit = 0;
    // PS2 movies end at the program end code; PSP movies treat it as any other
    // unknown code and run to the end of the file.
    bool stopsAtEndCode = false;
};

enum class WalkEnd {
    Done,
    DamagedPacket, // a video packet claims more bytes than it or the file holds
    ReadFailed,
    WriteFailed,
};

struct WalkOutcome {
    WalkEnd end = WalkEnd::Done;
    std::uint64_t unitOffset = 0; // the damaged packet's start
};

// Appends the payloads to output at its current position. inputSize bounds
// every read: units never run past it.
WalkOutcome CopyVideoPayloads(const BinaryFile& input, std::uint64_t inputSize, const ProgramStreamWalk& walk,
                              BinaryFile& output);
