#include "InputFile.h"

#include "ByteOrder.h"
#include "PluginFailure.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

namespace {
constexpr std::size_t kCacheSize = 64 * 1024;
}

bool InputFile::Open(const std::string& path)
{
    m_path = path;
    m_cache.clear();
    if (!m_file.OpenRead(path))
        return false;
    if (!m_file.Size(m_size)) {
        m_file.Close();
        return false;
    }
    return true;
}

void InputFile::CheckRange(std::uint64_t offset, std::uint64_t length, const char* what)
{
    if (offset > m_size || length > m_size - offset) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%s at %llu (%llu bytes) lies past the end of the file (%llu bytes)",
                      what, static_cast<unsigned long long>(offset), static_cast<unsigned long long>(length),
                      static_cast<unsigned long long>(m_size));
        FailDamaged(m_path, detail);
    }
}

void InputFile::CheckTable(std::uint64_t tableOffset, std::uint64_t count, std::uint64_t recordSize,
                           const char* what)
{
    if (tableOffset > m_size || (recordSize != 0 && count > (m_size - tableOffset) / recordSize)) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%s of %llu records at %llu does not fit in the file (%llu bytes)",
                      what, static_cast<unsigned long long>(count), static_cast<unsigned long long>(tableOffset),
                      static_cast<unsigned long long>(m_size));
        FailDamaged(m_path, detail);
    }
}

const unsigned char* InputFile::Window(std::uint64_t offset, std::size_t length)
{
    CheckRange(offset, length, "a read");
    if (m_cache.empty() || offset < m_cacheOffset || offset + length > m_cacheOffset + m_cache.size()) {
        const std::size_t wanted = std::max(kCacheSize, length);
        const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, m_size - offset));
        m_cache.resize(available);
        if (!m_file.ReadAt(offset, m_cache.data(), available)) {
            m_cache.clear();
            Fail("Code 101r - Error Reading %s: %s", m_path.c_str(), std::strerror(errno));
        }
        m_cacheOffset = offset;
    }
    return m_cache.data() + (offset - m_cacheOffset);
}

void InputFile::Read(std::uint64_t offset, void* buffer, std::size_t length)
{
    if (length > kCacheSize) {
        CheckRange(offset, length, "a read");
        if (!m_file.ReadAt(offset, buffer, length))
            Fail("Code 101r - Error Reading %s: %s", m_path.c_str(), std::strerror(errno));
        return;
    }
    std::memcpy(buffer, Window(offset, length), length);
}

std::uint8_t InputFile::U8(std::uint64_t offset)
{
    return *Window(offset, 1);
}

std::uint16_t InputFile::U16LE(std::uint64_t offset)
{
    return LoadLE16(Window(offset, 2));
}

std::uint32_t InputFile::U32LE(std::uint64_t offset)
{
    return LoadLE32(Window(offset, 4));
}

std::uint16_t InputFile::U16BE(std::uint64_t offset)
{
    return LoadBE16(Window(offset, 2));
}

std::uint32_t InputFile::U32BE(std::uint64_t offset)
{
    return LoadBE32(Window(offset, 4));
}

bool InputFile::Matches(std::uint64_t offset, std::string_view bytes)
{
    if (offset > m_size || bytes.size() > m_size - offset)
        return false;
    return std::memcmp(Window(offset, bytes.size()), bytes.data(), bytes.size()) == 0;
}

std::string InputFile::String(std::uint64_t offset, std::size_t maxLength)
{
    CheckRange(offset, 1, "a name");
    std::string text;
    while (true) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCacheSize, m_size - offset));
        if (chunk == 0)
            FailDamaged(m_path, "a name runs to the end of the file without its terminating NUL");
        const unsigned char* p = Window(offset, chunk);
        const void* nul = std::memchr(p, 0, chunk);
        const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : chunk;
        text.append(reinterpret_cast<const char*>(p), length);
        if (text.size() > maxLength) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "a name at %llu is longer than %zu bytes",
                          static_cast<unsigned long long>(offset), maxLength);
            FailDamaged(m_path, detail);
        }
        if (nul)
            return text;
        offset += chunk;
    }
}

std::string InputFile::NameInField(std::uint64_t offset, std::size_t width)
{
    std::string field(width, '\0');
    Read(offset, field.data(), width);
    field.resize(::strnlen(field.data(), width));
    return field;
}

} // namespace kelvo
