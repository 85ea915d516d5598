#include "DaxFormat.h"

#include "ByteOrder.h"

#include <algorithm>

std::uint32_t DaxHeader::FrameBytes(std::uint64_t frame) const
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(kFrameSize, imageLength - frame * kFrameSize));
}

DaxHeader::Bytes DaxHeader::Encode() const
{
    Bytes bytes{};
    kelvo::StoreLE32(bytes.data(), kMagic);
    kelvo::StoreLE32(bytes.data() + 4, imageLength);
    return bytes;
}

bool DaxHeader::Decode(const Bytes& bytes, DaxHeader& header)
{
    if (kelvo::LoadLE32(bytes.data()) != kMagic)
        return false;
    header.imageLength = kelvo::LoadLE32(bytes.data() + 4);
    return true;
}
