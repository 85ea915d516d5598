// The steps that the six whole-file routines share: opening the source,
// creating the target, and failing with a text.
#pragma once

#include "BinaryFile.h"
#include "MessageSink.h"
#include "OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Both buffers of a routine are this size.
constexpr std::size_t kZlibChunkSize = 16384;

// The boxes of one routine, each with a path for %s.
struct ZlibBoxTexts {
    const char* openFailed;
    const char* createFailed;
};

// Sets the text for textCode and gives back result.
int ZlibFailure(int result, int textCode);

// Opens the source and takes its length. 0, or -7 after the box, or -3 for an
// empty source (no box).
[[nodiscard]] int OpenZlibSource(const std::string& path, const ZlibBoxTexts& boxes, MessageSink& sink,
                                 BinaryFile& source, std::uint64_t& size);

// Creates the target under its temporary name. 0, or -8 after the box, also
// when the target is the source itself or a folder.
int CreateZlibTarget(const std::string& path, const BinaryFile& source, const ZlibBoxTexts& boxes,
                     MessageSink& sink, OutputFile& target);

// Renames the finished target into place; -1 with the write text when that fails.
int CommitZlibTarget(OutputFile& target);
