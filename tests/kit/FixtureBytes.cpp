/*
 * Builds byte strings through a write position that the calls share and advance. The number
 * writers turn a value into bytes and hand them to Raw, which overwrites what lies at the position
 * and grows the buffer where needed. At moves the position back or ahead, so fields can be filled
 * in any order.
 */
#include "FixtureBytes.h"

#include <cstdio>
#include <stdexcept>

namespace kit {

FixtureBytes& FixtureBytes::Raw(std::string_view bytes)
{
    // Growing first guarantees that replace has a full range to overwrite, so the length never
    // changes there.
    if (m_position + bytes.size() > m_bytes.size())
        m_bytes.resize(m_position + bytes.size(), '\0');
    m_bytes.replace(m_position, bytes.size(), bytes);
    m_position += bytes.size();
    return *this;
}

FixtureBytes& FixtureBytes::U16LE(std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    return Raw({b, 2});
}

FixtureBytes& FixtureBytes::U32LE(std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    return Raw({b, 4});
}

FixtureBytes& FixtureBytes::U16BE(std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
    return Raw({b, 2});
}

FixtureBytes& FixtureBytes::U32BE(std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    return Raw({b, 4});
}

FixtureBytes& FixtureBytes::PadTo(std::size_t size)
{
    // Never shortens the buffer, but moves the position to its end even after an earlier At.
    if (size > m_bytes.size())
        m_bytes.resize(size, '\0');
    m_position = m_bytes.size();
    return *this;
}

FixtureBytes& FixtureBytes::At(std::size_t offset)
{
    if (offset > m_bytes.size())
        m_bytes.resize(offset, '\0');
    m_position = offset;
    return *this;
}

std::uint32_t LoadU32LE(std::string_view bytes, std::size_t offset)
{
    // Needs four bytes: offset 4 of an 8-byte string is the last that works.
    if (offset + 4 > bytes.size())
        throw std::out_of_range("LoadU32LE past the end");
    // Unsigned bytes keep values from 0x80 up from being sign-extended.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string Le32(std::uint32_t value)
{
    return FixtureBytes().U32LE(value).Bytes();
}

std::string Be32(std::uint32_t value)
{
    return FixtureBytes().U32BE(value).Bytes();
}

std::string Hex8(std::uint64_t value)
{
    char text[24];
    // 0x800 becomes 00000800; larger values use up to 16 digits, which fit the buffer.
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
    return text;
}

std::string Patched(std::string bytes, std::size_t offset, std::string_view with)
{
    // The range must lie inside the bytes, or the length changes or replace throws.
    bytes.replace(offset, with.size(), with);
    return bytes;
}

} // namespace kit
