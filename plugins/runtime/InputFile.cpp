#include "InputFile.h"

#include "ByteOrder.h"
#include "Padding.h"
#include "PluginFailure.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelvo {

namespace {
constexpr std::size_t kCacheSize = 64 * 1024;
constexpr std::uint64_t kWindowAlignment = 4096;
// A peek at an entry's first bytes (its magic, a name in its header).
constexpr std::uint64_t kPeekBlock = 512;
// A miss this close to cached bytes is the next step of a walk.
constexpr std::uint64_t kWalkReach = 4096;
} // namespace

bool InputFile::Open(const std::string& path)
{
    m_path = path;
    m_windows = {};
    m_lastHit = nullptr;
    m_useClock = 0;
    m_counts = {};
    m_size = 0;
    return OpenWorkInput(path, m_file, m_size, m_problem);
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

InputFile::CachedWindow* InputFile::Find(std::uint64_t offset, std::size_t length)
{
    const auto holds = [&](const CachedWindow& window) {
        return window.lastUse != 0 && offset >= window.offset && offset - window.offset <= window.bytes.size() &&
               length <= window.bytes.size() - (offset - window.offset);
    };
    // The window of the previous read is already the most recently used one.
    if (m_lastHit && holds(*m_lastHit))
        return m_lastHit;
    for (CachedWindow& window : m_windows) {
        if (holds(window)) {
            window.lastUse = ++m_useClock;
            m_lastHit = &window;
            return &window;
        }
    }
    return nullptr;
}

bool InputFile::ContinuesCachedBytes(std::uint64_t offset, std::size_t length) const
{
    const std::uint64_t end = offset + length;
    for (const CachedWindow& window : m_windows) {
        if (window.lastUse == 0)
            continue;
        const std::uint64_t windowEnd = window.offset + window.bytes.size();
        const std::uint64_t gap = offset >= windowEnd ? offset - windowEnd
                                  : end <= window.offset ? window.offset - end
                                                         : 0;
        if (gap <= kWalkReach)
            return true;
    }
    return false;
}

InputFile::CachedWindow& InputFile::Fill(std::uint64_t offset, std::size_t length)
{
    // The first read (a header) starts a walk; later ones far from what is
    // cached are peeks.
    const bool walk = m_useClock == 0 || ContinuesCachedBytes(offset, length);

    CachedWindow* victim = &m_windows[0];
    for (CachedWindow& window : m_windows)
        if (window.lastUse < victim->lastUse)
            victim = &window;
    // Unused until its bytes are in: a failed read leaves nothing stale.
    m_lastHit = nullptr;
    victim->lastUse = 0;

    std::uint64_t start = 0;
    std::uint64_t end = 0;
    if (walk) {
        const std::size_t wanted = std::max(kCacheSize, length);
        // Starting on a page boundary serves a walk backwards as well as forwards.
        start = offset & ~std::uint64_t{kWindowAlignment - 1};
        if (offset - start + length > wanted)
            start = offset;
        end = start + wanted;
    } else {
        start = offset & ~std::uint64_t{kPeekBlock - 1};
        end = RoundUpTo(offset + length, kPeekBlock);
    }
    const auto available = static_cast<std::size_t>(std::min(end, m_size) - start);
    victim->bytes.resize(available);
    ReadFromFile(start, victim->bytes.data(), available);
    victim->offset = start;
    victim->lastUse = ++m_useClock;
    m_lastHit = victim;
    return *victim;
}

void InputFile::ReadFromFile(std::uint64_t offset, void* buffer, std::size_t length)
{
    ++m_counts.calls;
    m_counts.bytes += length;
    if (!m_file.ReadAt(offset, buffer, length))
        Fail("Code 101r - Error Reading %s: %s", m_path.c_str(), std::strerror(errno));
}

const unsigned char* InputFile::Window(std::uint64_t offset, std::size_t length)
{
    CheckRange(offset, length, "a read");
    CachedWindow* window = Find(offset, length);
    if (!window)
        window = &Fill(offset, length);
    return window->bytes.data() + (offset - window->offset);
}

std::string_view InputFile::CachedFrom(std::uint64_t offset)
{
    const unsigned char* first = Window(offset, 1);
    const std::size_t rest = m_lastHit->bytes.size() - static_cast<std::size_t>(offset - m_lastHit->offset);
    return {reinterpret_cast<const char*>(first), rest};
}

void InputFile::Read(std::uint64_t offset, void* buffer, std::size_t length)
{
    if (length > kCacheSize) {
        CheckRange(offset, length, "a read");
        ReadFromFile(offset, buffer, length);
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
    for (std::uint64_t at = offset;;) {
        if (at == m_size)
            FailDamaged(m_path, "a name runs to the end of the file without its terminating NUL");
        // Whatever is cached from here on: a name rarely crosses a window.
        const std::string_view cached = CachedFrom(at);
        const void* nul = std::memchr(cached.data(), 0, cached.size());
        const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - cached.data())
                                       : cached.size();
        text.append(cached.data(), length);
        if (text.size() > maxLength) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "a name at %llu is longer than %zu bytes",
                          static_cast<unsigned long long>(offset), maxLength);
            FailDamaged(m_path, detail);
        }
        if (nul)
            return text;
        at += cached.size();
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
