#include "ZlibMode3Header.h"

#include "ByteOrder.h"

#include <algorithm>

ZlibMode3Header::Bytes ZlibMode3Header::Encode() const
{
    Bytes bytes{};
    std::copy(kept.begin(), kept.end(), bytes.begin());
    kelvo::StoreLE16(bytes.data() + 2, kWord);
    kelvo::StoreLE32(bytes.data() + 4, compressedLength);
    kelvo::StoreLE32(bytes.data() + 8, uncompressedLength);
    return bytes;
}

std::uint16_t ZlibMode3Header::WordOf(const KeptBytes& head)
{
    return kelvo::LoadLE16(head.data() + 2);
}
