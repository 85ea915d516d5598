/*
 * Reads, checks and builds the ADX header, derives the predictor from its cutoff and sample rate,
 * and makes and recognises the end frame. A reader first passes four bytes to AnnouncedDataOffset,
 * loads that many and hands them to ParseAdxHeader. What the parser accepts satisfies the
 * conditions the later arithmetic needs, such as a sample rate and channel count above zero.
 */
#include "AdxFormat.h"

#include "ByteOrder.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace kelvo::adx {

namespace {

constexpr std::uint16_t kMagic = 0x8000;
constexpr std::uint8_t kFixedPrediction = 3;
constexpr std::uint8_t kBitsPerSample = 4;
// Leaves out the string's terminating zero, which is not stored in the file.
constexpr std::size_t kMarkerBytes = sizeof kCopyrightMarker - 1;
// Everything up to and including the version and flags bytes.
constexpr std::uint32_t kFixedFieldBytes = 0x14;
constexpr std::uint32_t kOurDataOffset = 0x24;

} // namespace

Coefficients PredictionCoefficients(std::uint16_t cutoff, std::uint32_t sampleRate)
{
    // A second-order predictor tuned so the high-pass cutoff passes unchanged.
    const double a = std::numbers::sqrt2 - std::cos(2.0 * std::numbers::pi * cutoff / sampleRate);
    const double b = std::numbers::sqrt2 - 1.0;
    // The cosine is at most 1, so a is never below b and the root stays real. A cutoff of 500 at
    // 44100 Hz gives c of about 0.8953, hence coefficients 7334 and -3283.
    const double c = (a - std::sqrt((a + b) * (a - b))) / b;
    Coefficients result;
    // The coefficients are 2c and -c * c, each scaled by 4096, which makes the first factor 8192.
    result.first = static_cast<int>(std::floor(c * 8192.0));
    result.second = -static_cast<int>(std::floor(c * c * 4096.0));
    return result;
}

// A stored offset of 0x20 gives 36. A real result is at least 4, so 0 is free to mean that the
// signature is absent.
std::uint32_t AnnouncedDataOffset(const std::uint8_t* firstFour)
{
    if (LoadBE16(firstFour) != kMagic)
        return 0;
    return static_cast<std::uint32_t>(LoadBE16(firstFour + 2)) + 4;
}

// Fills header only on success; after a failure the caller's value is unchanged.
bool ParseAdxHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize, AdxHeader& header,
                    std::string& error)
{
    if (bytes.size() < kHeaderProbeBytes || AnnouncedDataOffset(bytes.data()) == 0) {
        error = "not an ADX file (no 0x8000 signature)";
        return false;
    }
    const std::uint32_t dataOffset = AnnouncedDataOffset(bytes.data());
    // The minimum of 26 bytes keeps the marker behind the fixed fields and makes the reads up to
    // 0x13 below stay inside the buffer.
    if (dataOffset < kFixedFieldBytes + kMarkerBytes || dataOffset > fileSize || bytes.size() < dataOffset) {
        error = "not an ADX file (header length " + std::to_string(dataOffset) + " does not fit the file)";
        return false;
    }
    if (std::memcmp(bytes.data() + dataOffset - kMarkerBytes, kCopyrightMarker, kMarkerBytes) != 0) {
        error = "not an ADX file (no (c)CRI marker before the sample data)";
        return false;
    }
    const std::uint8_t* p = bytes.data();
    if (p[4] != kFixedPrediction || p[5] != kFrameBytes || p[6] != kBitsPerSample) {
        error = "unsupported ADX variant (encoding " + std::to_string(p[4]) + ", frame " + std::to_string(p[5]) +
                " bytes, " + std::to_string(p[6]) + " bits); only standard 4-bit ADX is converted";
        return false;
    }
    if (p[0x13] != 0) {
        error = "encrypted ADX files are not supported";
        return false;
    }
    AdxHeader parsed;
    parsed.channels = p[7];
    parsed.sampleRate = LoadBE32(p + 8);
    parsed.samplesPerChannel = LoadBE32(p + 0x0C);
    parsed.cutoff = LoadBE16(p + 0x10);
    parsed.dataOffset = dataOffset;
    if (parsed.channels == 0 || parsed.channels > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(parsed.channels) + " (1 to " +
                std::to_string(kMaxChannels) + ")";
        return false;
    }
    if (parsed.sampleRate == 0) {
        error = "sample rate 0 in the header";
        return false;
    }
    // The subtraction cannot wrap, because dataOffset was checked against fileSize above.
    if (DataBytes(parsed) > fileSize - dataOffset) {
        error = "the file ends before its " + std::to_string(parsed.samplesPerChannel) +
                " samples (truncated ADX file)";
        return false;
    }
    header = parsed;
    return true;
}

// Bytes not set here stay zero, among them the flags at 0x13, which ParseAdxHeader requires to be
// zero. The marker fills 0x1E to 0x23, right before the data.
std::vector<std::uint8_t> BuildAdxHeader(const AdxHeader& header)
{
    std::vector<std::uint8_t> bytes(kOurDataOffset, 0);
    std::uint8_t* p = bytes.data();
    StoreBE16(p, kMagic);
    StoreBE16(p + 2, static_cast<std::uint16_t>(kOurDataOffset - 4));
    p[4] = kFixedPrediction;
    p[5] = kFrameBytes;
    p[6] = kBitsPerSample;
    p[7] = static_cast<std::uint8_t>(header.channels);
    StoreBE32(p + 8, header.sampleRate);
    StoreBE32(p + 0x0C, header.samplesPerChannel);
    StoreBE16(p + 0x10, header.cutoff);
    p[0x12] = 3;
    std::memcpy(p + kOurDataOffset - kMarkerBytes, kCopyrightMarker, kMarkerBytes);
    return bytes;
}

std::vector<std::uint8_t> EndOfStreamFrame()
{
    std::vector<std::uint8_t> frame(kFrameBytes, 0);
    StoreBE16(frame.data(), 0x8001);
    // The second field counts the bytes that follow it: 18 - 4 = 14.
    StoreBE16(frame.data() + 2, kFrameBytes - 4);
    return frame;
}

bool IsEndOfStream(const std::uint8_t* frame)
{
    // EncodeFrame limits its scales to 0x1FFF, so none of its frames has this bit set.
    return (LoadBE16(frame) & 0x8000) != 0;
}

// Rounds up to whole frames: 100 stereo samples take 4 * 18 * 2 = 144 bytes. The sum is 64-bit so
// that a count near the 32-bit maximum does not wrap.
std::uint64_t DataBytes(const AdxHeader& header)
{
    const std::uint64_t frames = (std::uint64_t{header.samplesPerChannel} + kSamplesPerFrame - 1) / kSamplesPerFrame;
    return frames * kFrameBytes * header.channels;
}

} // namespace kelvo::adx
