// Numbers of a fixed byte order in unaligned memory: the one set of loads and
// stores the program, the plug-ins and the tools share.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kelvo {

namespace detail {

template <typename T>
inline T LoadNative(const void* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
inline T Swapped(T value)
{
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(value));
    else if constexpr (sizeof(T) == 4)
        return __builtin_bswap32(value);
    else
        return __builtin_bswap64(value);
}

template <typename T, std::endian order>
inline T Load(const void* p)
{
    const T value = LoadNative<T>(p);
    return std::endian::native == order ? value : Swapped(value);
}

template <typename T, std::endian order>
inline void Store(void* p, T value)
{
    if (std::endian::native != order)
        value = Swapped(value);
    std::memcpy(p, &value, sizeof value);
}

} // namespace detail

inline std::uint16_t LoadLE16(const void* p) { return detail::Load<std::uint16_t, std::endian::little>(p); }
inline std::uint32_t LoadLE32(const void* p) { return detail::Load<std::uint32_t, std::endian::little>(p); }
inline std::uint64_t LoadLE64(const void* p) { return detail::Load<std::uint64_t, std::endian::little>(p); }
inline std::uint16_t LoadBE16(const void* p) { return detail::Load<std::uint16_t, std::endian::big>(p); }
inline std::uint32_t LoadBE32(const void* p) { return detail::Load<std::uint32_t, std::endian::big>(p); }
inline std::uint64_t LoadBE64(const void* p) { return detail::Load<std::uint64_t, std::endian::big>(p); }

inline void StoreLE16(void* p, std::uint16_t v) { detail::Store<std::uint16_t, std::endian::little>(p, v); }
inline void StoreLE32(void* p, std::uint32_t v) { detail::Store<std::uint32_t, std::endian::little>(p, v); }
inline void StoreLE64(void* p, std::uint64_t v) { detail::Store<std::uint64_t, std::endian::little>(p, v); }
inline void StoreBE16(void* p, std::uint16_t v) { detail::Store<std::uint16_t, std::endian::big>(p, v); }
inline void StoreBE32(void* p, std::uint32_t v) { detail::Store<std::uint32_t, std::endian::big>(p, v); }
inline void StoreBE64(void* p, std::uint64_t v) { detail::Store<std::uint64_t, std::endian::big>(p, v); }

// Unsigned numbers of 1 to 8 bytes, as table fields of odd widths (3-byte
// sector numbers) are stored.
inline std::uint64_t LoadUnsigned(const void* p, int width, std::endian order)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int at = order == std::endian::big ? i : width - 1 - i;
        value = value << 8 | bytes[at];
    }
    return value;
}

// The largest number an unsigned word of width bytes (1 to 8) holds.
constexpr std::uint64_t LargestUnsigned(int width)
{
    return width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
}

inline void StoreUnsigned(void* p, int width, std::endian order, std::uint64_t value)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = 0; i < width; ++i) {
        const int at = order == std::endian::big ? width - 1 - i : i;
        bytes[at] = static_cast<unsigned char>(value >> (8 * i));
    }
}

} // namespace kelvo
