#include "CsoFormat.h"

#include "ByteOrder.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'C', 'I', 'S', 'O'};

} // namespace

CsoHeader::Bytes CsoHeader::Encode() const
{
    Bytes bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    kelvo::StoreLE32(bytes.data() + 4, headerSize);
    kelvo::StoreLE64(bytes.data() + 8, imageLength);
    kelvo::StoreLE32(bytes.data() + 16, blockSize);
    bytes[20] = version;
    bytes[21] = indexShift;
    return bytes;
}

bool CsoHeader::Decode(const Bytes& bytes, CsoHeader& header)
{
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    header.headerSize = kelvo::LoadLE32(bytes.data() + 4);
    header.imageLength = kelvo::LoadLE64(bytes.data() + 8);
    header.blockSize = kelvo::LoadLE32(bytes.data() + 16);
    header.version = bytes[20];
    header.indexShift = bytes[21];
    return true;
}
