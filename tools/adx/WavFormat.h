// 16-bit PCM WAV files: the RIFF chunks we read and the 44-byte header we write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BinaryFile;

namespace kelvo::adx {

constexpr std::size_t kWavHeaderBytes = 44;

struct WavLayout {
    unsigned channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t dataBytes = 0;   // whole sample frames only
};

// Walks the chunks up to "data"; every size is checked against the file.
// False with a reason a user can act on.
bool ReadWavLayout(const BinaryFile& file, std::uint64_t fileSize, WavLayout& layout, std::string& error);

std::vector<std::uint8_t> BuildWavHeader(unsigned channels, std::uint32_t sampleRate, std::uint32_t dataBytes);

} // namespace kelvo::adx
