#include "WaveFile.h"

#include "BinaryFile.h"
#include "ByteOrder.h"

#include <cctype>

namespace {

constexpr std::uint64_t kRiffHeaderSize = 12;
constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint32_t kFormatSize = 16;

bool IsDataChunk(const unsigned char* id)
{
    static const char kData[] = "data";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(id[i]) != kData[i])
            return false;
    return true;
}

std::uint64_t Padded(std::uint32_t size)
{
    return static_cast<std::uint64_t>(size) + (size & 1);
}

} // namespace

bool ReadWaveFile(const std::string& path, WaveFormat& format, std::vector<std::uint8_t>& data)
{
    data.clear();
    BinaryFile file;
    std::uint64_t fileSize = 0;
    if (!file.OpenRead(path) || !file.Size(fileSize))
        return false;

    unsigned char header[kChunkHeaderSize];
    unsigned char fields[kFormatSize];
    std::uint64_t at = kRiffHeaderSize;
    if (!file.ReadAt(at, header, sizeof header))
        return false;
    const std::uint32_t formatSize = kelvo::LoadLE32(header + 4);
    if (formatSize < kFormatSize || Padded(formatSize) > fileSize - at - kChunkHeaderSize)
        return false;
    if (!file.ReadAt(at + kChunkHeaderSize, fields, sizeof fields))
        return false;
    format.formatTag = kelvo::LoadLE16(fields);
    format.channels = kelvo::LoadLE16(fields + 2);
    format.samplesPerSec = kelvo::LoadLE32(fields + 4);
    format.avgBytesPerSec = kelvo::LoadLE32(fields + 8);
    format.blockAlign = kelvo::LoadLE16(fields + 12);
    format.bitsPerSample = kelvo::LoadLE16(fields + 14);
    at += kChunkHeaderSize + Padded(formatSize);

    // Each pass moves on by at least a chunk header, so the walk ends at the file's end.
    while (file.ReadAt(at, header, sizeof header)) {
        const std::uint32_t size = kelvo::LoadLE32(header + 4);
        const std::uint64_t body = at + kChunkHeaderSize;
        if (size > fileSize - body)
            return false;
        if (IsDataChunk(header)) {
            data.resize(size);
            if (size > 0 && !file.ReadAt(body, data.data(), size)) {
                data.clear();
                return false;
            }
            return true;
        }
        at = body + Padded(size);
    }
    return false;
}
