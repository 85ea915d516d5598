#include "BmpReader.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "Padding.h"

#include <cstring>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0; // BI_RGB
// Bounds the pixels a picture may have, so a small file cannot ask for gigabytes.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

class FileSource : public BmpSource {
public:
    explicit FileSource(BinaryFile& file, std::uint64_t size) : m_file(file), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const override
    {
        return m_file.ReadAt(offset, buffer, length);
    }

private:
    BinaryFile& m_file;
    std::uint64_t m_size;
};

class MemorySource : public BmpSource {
public:
    MemorySource(const void* data, std::size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const override
    {
        if (!m_data || offset > m_size || length > m_size - offset)
            return false;
        std::memcpy(buffer, m_data + offset, length);
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
};

void PutPixel(unsigned char* out, std::uint32_t bgr)
{
    out[0] = static_cast<unsigned char>(bgr >> 16);
    out[1] = static_cast<unsigned char>(bgr >> 8);
    out[2] = static_cast<unsigned char>(bgr);
}

std::uint32_t PixelOfRow(const unsigned char* row, int x, int bitCount, const std::vector<std::uint32_t>& table)
{
    switch (bitCount) {
    case 1:
        return table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4:
        return table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    case 8:
        return table[row[x]];
    case 16: { // 5 bits each of red, green and blue, widened to 8
        const std::uint32_t v = kelvo::LoadLE16(row + 2 * x);
        auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
        return widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
    }
    case 24:
        return static_cast<std::uint32_t>(kelvo::LoadUnsigned(row + 3 * x, 3, std::endian::little));
    default: // 32: blue, green, red, unused
        return kelvo::LoadLE32(row + 4 * x) & 0xFFFFFF;
    }
}

bool IsSupportedBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

bool Decode(const BmpSource& source, BmpPicture& picture)
{
    unsigned char headers[kFileHeaderSize + kInfoHeaderSize];
    if (!source.ReadAt(0, headers, kFileHeaderSize) || headers[0] != 'B' || headers[1] != 'M')
        return false;
    if (!source.ReadAt(kFileHeaderSize, headers + kFileHeaderSize, kInfoHeaderSize))
        return false;
    const unsigned char* info = headers + kFileHeaderSize;
    if (kelvo::LoadLE32(info) != kInfoHeaderSize)
        return false; // other header versions are refused

    const std::uint32_t fileSize = kelvo::LoadLE32(headers + 2);
    const std::uint32_t pixelOffset = kelvo::LoadLE32(headers + 10);
    const auto width = static_cast<std::int32_t>(kelvo::LoadLE32(info + 4));
    const auto height = static_cast<std::int32_t>(kelvo::LoadLE32(info + 8));
    const int bitCount = kelvo::LoadLE16(info + 14);
    const std::uint32_t compression = kelvo::LoadLE32(info + 16);
    if (!IsSupportedBitCount(bitCount) || compression != kUncompressed)
        return false;
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (static_cast<std::uint64_t>(width) * rows > kMaxPixels)
        return false;

    std::vector<std::uint32_t> table(BmpColorTableSize(bitCount));
    if (!table.empty()) {
        std::vector<unsigned char> raw(table.size() * 4);
        if (!source.ReadAt(kFileHeaderSize + kInfoHeaderSize, raw.data(), raw.size()))
            return false;
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = kelvo::LoadLE32(&raw[4 * i]);
    }

    // The pixels lie between the pixel offset and the size the header gives;
    // the file must hold that much, and that much must cover every row.
    if (pixelOffset > fileSize || fileSize > source.Size())
        return false;
    const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint64_t>(width), bitCount);
    const std::uint64_t needed = rowBytes * rows;
    if (needed > fileSize - pixelOffset)
        return false;
    std::vector<unsigned char> pixels(needed);
    if (!source.ReadAt(pixelOffset, pixels.data(), pixels.size()))
        return false;

    picture.width = width;
    picture.height = static_cast<int>(rows);
    picture.bitCount = bitCount;
    picture.colorTable = std::move(table);
    picture.rgb.assign(static_cast<std::size_t>(width) * rows * 3, 0);
    const bool bottomUp = height > 0;
    for (std::uint64_t stored = 0; stored < rows; ++stored) {
        const unsigned char* row = pixels.data() + stored * rowBytes;
        const std::uint64_t y = bottomUp ? rows - 1 - stored : stored;
        unsigned char* out = picture.rgb.data() + y * static_cast<std::uint64_t>(width) * 3;
        for (int x = 0; x < width; ++x)
            PutPixel(out + 3 * x, PixelOfRow(row, x, bitCount, picture.colorTable));
    }
    return true;
}

} // namespace

int BmpColorTableSize(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::uint64_t BmpRowBytes(std::uint64_t width, int bitCount)
{
    return kelvo::RoundUpTo(width * static_cast<std::uint64_t>(bitCount), 32) / 8;
}

bool ReadBmp(const BmpSource& source, BmpPicture& picture)
{
    picture = BmpPicture();
    if (Decode(source, picture))
        return true;
    picture = BmpPicture();
    return false;
}

bool ReadBmpFile(const std::string& path, BmpPicture& picture)
{
    picture = BmpPicture();
    BinaryFile file;
    std::uint64_t size = 0;
    if (!file.OpenRead(path) || !file.Size(size))
        return false;
    return ReadBmp(FileSource(file, size), picture);
}

bool ReadBmpBytes(const void* data, std::size_t size, BmpPicture& picture)
{
    return ReadBmp(MemorySource(data, size), picture);
}
