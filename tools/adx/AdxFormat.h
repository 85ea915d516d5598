// The CRI ADX header, as the games and common encoders write it.
//
//   offset width  field (big-endian)
//   0x00   u16    0x8000
//   0x02   u16    copyright offset: the sample data starts 4 bytes after it
//   0x04   u8     encoding: 3 = fixed prediction from a high-pass cutoff
//   0x05   u8     frame bytes per channel: 18 (2-byte scale, 16 bytes of nibbles)
//   0x06   u8     bits per sample: 4
//   0x07   u8     channels
//   0x08   u32    sample rate
//   0x0C   u32    samples per channel
//   0x10   u16    high-pass cutoff in Hz, from which the predictor comes
//   0x12   u8     version (3 or 4; both carry loop data we do not need)
//   0x13   u8     flags (non-zero: encrypted scales)
//   ...           loop data
//   data-6        "(c)CRI"
//
// Frames of the channels follow each other: channel 0's 18 bytes, then
// channel 1's, each holding 32 samples. An encoder ends the stream with a
// frame whose scale is 0x8001.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::adx {

constexpr unsigned kFrameBytes = 18;
constexpr unsigned kSamplesPerFrame = 32;
constexpr unsigned kMaxChannels = 8;
constexpr std::uint16_t kDefaultCutoff = 500;
constexpr char kCopyrightMarker[] = "(c)CRI";

struct AdxHeader {
    unsigned channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t samplesPerChannel = 0;
    std::uint16_t cutoff = kDefaultCutoff;
    std::uint32_t dataOffset = 0;
};

// The predictor's two coefficients in 4.12 fixed point.
struct Coefficients {
    int first = 0;
    int second = 0;
};
Coefficients PredictionCoefficients(std::uint16_t cutoff, std::uint32_t sampleRate);

// Bytes needed to see the whole header: the copyright offset field is read
// first, so 4 bytes tell how many more to read.
constexpr std::size_t kHeaderProbeBytes = 4;
// The header length the first four bytes announce, 0 when they are no ADX.
std::uint32_t AnnouncedDataOffset(const std::uint8_t* firstFour);

// Checks the header bytes (all of them up to the data) against the file's size.
// False with a reason a user can act on.
bool ParseAdxHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize, AdxHeader& header,
                    std::string& error);

// The header our encoder writes: version 3, no loop, data at 0x24.
std::vector<std::uint8_t> BuildAdxHeader(const AdxHeader& header);

// The frame that ends a stream, and the test for it (a scale with its top bit set).
std::vector<std::uint8_t> EndOfStreamFrame();
bool IsEndOfStream(const std::uint8_t* frame);

// Bytes of sample data a header announces (every channel, whole frames).
std::uint64_t DataBytes(const AdxHeader& header);

} // namespace kelvo::adx
