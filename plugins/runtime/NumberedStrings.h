// A pool of NUL-terminated strings stored one after another, found by their
// number (0 is the first), as token-compressed names pick their fragments. The
// pool is walked once, as far as the highest number asked for; a few starts
// are remembered on the way, so a lookup re-reads at most a handful of
// strings and a hostile number costs no more memory than the file justifies.
#pragma once

#include "InputFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class NumberedStrings {
public:
    NumberedStrings(InputFile& file, std::uint64_t poolOffset) : m_file(file), m_checkpoints{poolOffset} {}

    // String number; one the file cannot hold ends the call as a damaged
    // file. what names the pool in that message ("fragment").
    std::string At(std::uint64_t number, const char* what);

private:
    static constexpr std::uint64_t kStride = 16;  // strings between remembered starts

    std::uint64_t After(std::uint64_t start);

    InputFile& m_file;
    std::vector<std::uint64_t> m_checkpoints;  // start of string kStride * i
};

} // namespace kelvo
