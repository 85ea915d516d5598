// Builds binary fixtures in code: little- and big-endian numbers, strings and
// padding, appended or written at a given offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

class FixtureBytes {
public:
    FixtureBytes& U8(std::uint8_t v) { return Raw(std::string(1, static_cast<char>(v))); }
    FixtureBytes& U16LE(std::uint16_t v);
    FixtureBytes& U32LE(std::uint32_t v);
    FixtureBytes& U16BE(std::uint16_t v);
    FixtureBytes& U32BE(std::uint32_t v);
    FixtureBytes& Raw(std::string_view bytes);
    // A string and its terminating NUL.
    FixtureBytes& CStr(std::string_view text) { Raw(text); return U8(0); }
    FixtureBytes& Zeros(std::size_t count) { return Raw(std::string(count, '\0')); }
    FixtureBytes& PadTo(std::size_t size);

    // Later appends go to this offset (the buffer grows with zeros as needed).
    FixtureBytes& At(std::size_t offset);
    std::size_t Position() const { return m_position; }

    const std::string& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};

// Reading numbers back out of bytes.
std::uint32_t LoadU32LE(std::string_view bytes, std::size_t offset);

// A number as the four bytes a format stores it, for expectations.
std::string Le32(std::uint32_t value);
std::string Be32(std::uint32_t value);

// A number as the list files write it: at least eight upper-case hex digits.
std::string Hex8(std::uint64_t value);

// A copy of the bytes with `with` written over them at offset.
std::string Patched(std::string bytes, std::size_t offset, std::string_view with);

} // namespace kit
