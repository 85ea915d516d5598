// The ARC directory as it lies in the archive: one zlib stream (78 9C) that
// starts a multiple of 16 bytes before the end and runs up to it, followed by
// nothing but padding.
#pragma once

#include "BinaryFile.h"
#include "InputFile.h"

#include <cstdint>
#include <string>

namespace arc {

// A directory a list can address: every record's LbaPos is a u32.
constexpr std::uint64_t kLargestDirectory = 0xFFFFFFFFull;

// Finds the directory stream and inflates it into target (empty, open for
// writing). Candidates are tried from the end backwards; the first one that
// inflates to a complete stream inside the file, beginning with "ARCH" and
// no longer than kLargestDirectory, is taken, so a 78 9C inside the stream's
// own data is passed over. When none is, the nearest candidate's failure ends
// the call. directoryPath names the directory in messages.
void InflateDirectory(kelvo::InputFile& archive, BinaryFile& target, const std::string& directoryPath);

// Deflates the first length bytes of source (a zlib stream at zlib's default
// level) into target from offset at; returns the bytes written.
std::uint64_t DeflateDirectory(const BinaryFile& source, const std::string& sourcePath, std::uint64_t length,
                               BinaryFile& target, const std::string& targetPath, std::uint64_t at);

} // namespace arc
