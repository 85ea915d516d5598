/*
 * Recognises descriptor tags and renews them after an edit. IsDescriptor goes by identifier and
 * checksum and does not compare the CRC, while SealDescriptor sets the location, both CRC fields
 * and the checksum. The CRC uses a table built at compile time.
 */
#include "UdfDescriptors.h"

#include "ByteOrder.h"

#include <array>

namespace kelvo::disc::udf {

namespace {

// Entry i is the CRC of the single byte i, so entry 1 is 0x1021.
constexpr std::array<std::uint16_t, 256> MakeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

std::uint16_t Crc(const unsigned char* data, std::size_t length)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>(crc << 8 ^ kCrcTable[(crc >> 8 ^ data[i]) & 0xFF]);
    return crc;
}

std::uint8_t TagChecksum(const unsigned char* tag)
{
    unsigned sum = 0;
    // Byte 4 holds the checksum itself.
    for (std::size_t i = 0; i < kTagSize; ++i)
        if (i != 4)
            sum += tag[i];
    return static_cast<std::uint8_t>(sum);
}

} // namespace

std::uint16_t TagIdentifier(const std::string& bytes, std::size_t at)
{
    // Too few bytes give 0, which is none of the tag identifiers in use here.
    if (at + 2 > bytes.size())
        return 0;
    return kelvo::LoadLE16(bytes.data() + at);
}

bool IsDescriptor(const std::string& bytes, std::size_t at, std::uint16_t identifier)
{
    if (at + kTagSize > bytes.size() || TagIdentifier(bytes, at) != identifier)
        return false;
    const auto* tag = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return TagChecksum(tag) == tag[4];
}

// The string must hold a whole tag and descriptorLength bytes.
void SealDescriptor(std::string& bytes, std::size_t descriptorLength, std::uint32_t tagLocation)
{
    auto* tag = reinterpret_cast<unsigned char*>(bytes.data());
    kelvo::StoreLE32(tag + 12, tagLocation);
    const std::size_t crcLength = descriptorLength > kTagSize ? descriptorLength - kTagSize : 0;
    kelvo::StoreLE16(tag + 8, Crc(tag + kTagSize, crcLength));
    kelvo::StoreLE16(tag + 10, static_cast<std::uint16_t>(crcLength));
    // Goes last, since the sum covers the location, CRC and CRC length stored above.
    tag[4] = TagChecksum(tag);
}

} // namespace kelvo::disc::udf
