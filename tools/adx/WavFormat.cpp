#include "WavFormat.h"

#include "AdxFormat.h"
#include "BinaryFile.h"
#include "ByteOrder.h"

#include <cstring>

namespace kelvo::adx {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFormatBytes = 16;
// The extensible form names its real format in the first two bytes of a GUID.
constexpr std::size_t kSubFormatField = 24;

bool IsPcm(const std::uint8_t* format, std::uint32_t formatBytes)
{
    const std::uint16_t tag = LoadLE16(format);
    if (tag == kPcm)
        return true;
    return tag == kExtensible && formatBytes >= kSubFormatField + 2 && LoadLE16(format + kSubFormatField) == kPcm;
}

} // namespace

bool ReadWavLayout(const BinaryFile& file, std::uint64_t fileSize, WavLayout& layout, std::string& error)
{
    std::uint8_t riff[12];
    if (fileSize < sizeof riff || !file.ReadAt(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    WavLayout found;
    std::uint64_t position = sizeof riff;
    while (fileSize - position >= kChunkHeaderBytes) {
        std::uint8_t chunk[kChunkHeaderBytes];
        if (!file.ReadAt(position, chunk, sizeof chunk)) {
            error = "cannot read the WAV file";
            return false;
        }
        const std::uint32_t size = LoadLE32(chunk + 4);
        const std::uint64_t body = position + kChunkHeaderBytes;
        const std::uint64_t left = fileSize - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t format[40] = {};
            if (size < kFormatBytes || size > left) {
                error = "damaged WAV file (format chunk of " + std::to_string(size) + " bytes)";
                return false;
            }
            const std::uint32_t wanted = size < sizeof format ? size : sizeof format;
            if (!file.ReadAt(body, format, wanted)) {
                error = "cannot read the WAV file";
                return false;
            }
            const unsigned bits = LoadLE16(format + 14);
            if (!IsPcm(format, wanted) || bits != 16) {
                error = "only 16-bit PCM WAV files can be converted (this one has format " +
                        std::to_string(LoadLE16(format)) + ", " + std::to_string(bits) + " bits)";
                return false;
            }
            found.channels = LoadLE16(format + 2);
            found.sampleRate = LoadLE32(format + 4);
            if (found.channels == 0 || found.channels > kMaxChannels) {
                error = "unsupported channel count " + std::to_string(found.channels) + " (1 to " +
                        std::to_string(kMaxChannels) + ")";
                return false;
            }
            if (found.sampleRate == 0) {
                error = "sample rate 0 in the WAV file";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "damaged WAV file (sample data before the format chunk)";
                return false;
            }
            if (size > left) {
                error = "the WAV file ends before its " + std::to_string(size) + " bytes of samples (truncated?)";
                return false;
            }
            const std::uint32_t frameBytes = 2 * found.channels;
            found.dataOffset = body;
            found.dataBytes = size - size % frameBytes;
            layout = found;
            return true;
        }
        // Chunks are padded to an even length.
        const std::uint64_t skip = std::uint64_t{size} + (size & 1);
        if (skip > left)
            break;
        position = body + skip;
    }
    error = haveFormat ? "the WAV file has no sample data" : "damaged WAV file (no format chunk)";
    return false;
}

std::vector<std::uint8_t> BuildWavHeader(unsigned channels, std::uint32_t sampleRate, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> bytes(kWavHeaderBytes, 0);
    std::uint8_t* p = bytes.data();
    std::memcpy(p, "RIFF", 4);
    StoreLE32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    StoreLE32(p + 16, kFormatBytes);
    StoreLE16(p + 20, kPcm);
    StoreLE16(p + 22, static_cast<std::uint16_t>(channels));
    StoreLE32(p + 24, sampleRate);
    StoreLE32(p + 28, sampleRate * 2 * channels);
    StoreLE16(p + 32, static_cast<std::uint16_t>(2 * channels));
    StoreLE16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    StoreLE32(p + 40, dataBytes);
    return bytes;
}

} // namespace kelvo::adx
