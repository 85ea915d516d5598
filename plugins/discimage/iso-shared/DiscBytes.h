// Numbers at a byte offset of a structure read from an image into a string,
// on the program's one set of loads and stores (ByteOrder.h). The caller has
// checked that the field lies inside the string.
#pragma once

#include "ByteOrder.h"

#include <cstdint>
#include <string>

namespace kelvo::disc {

inline std::uint16_t LoadLE16(const std::string& bytes, std::size_t at) { return kelvo::LoadLE16(bytes.data() + at); }
inline std::uint32_t LoadLE32(const std::string& bytes, std::size_t at) { return kelvo::LoadLE32(bytes.data() + at); }
inline std::uint64_t LoadLE64(const std::string& bytes, std::size_t at) { return kelvo::LoadLE64(bytes.data() + at); }
// The big-endian half of an ISO 9660 both-byte-order field.
inline std::uint32_t LoadBE32(const std::string& bytes, std::size_t at) { return kelvo::LoadBE32(bytes.data() + at); }

inline void StoreLE32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    kelvo::StoreLE32(bytes.data() + at, value);
}

inline void StoreLE64(std::string& bytes, std::size_t at, std::uint64_t value)
{
    kelvo::StoreLE64(bytes.data() + at, value);
}

inline void StoreBE32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    kelvo::StoreBE32(bytes.data() + at, value);
}

} // namespace kelvo::disc
