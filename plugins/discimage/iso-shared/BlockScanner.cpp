#include "BlockScanner.h"

#include "MessagePump.h"

#include <algorithm>
#include <cstring>

namespace kelvo::disc {

namespace {
constexpr std::size_t kWindowSize = 1 << 20;
}

const unsigned char* BlockScanner::At(std::uint64_t offset)
{
    if (offset > m_image.Size() || kBlockSize > m_image.Size() - offset)
        return nullptr;
    if (m_window.empty() || offset < m_windowOffset || offset + kBlockSize > m_windowOffset + m_window.size()) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, m_image.Size() - offset));
        m_window.resize(length);
        m_image.Read(offset, m_window.data(), length);
        m_windowOffset = offset;
        PumpMessages();
    }
    return m_window.data() + (offset - m_windowOffset);
}

bool BlockScanner::Equals(std::uint64_t offset, const unsigned char (&block)[kBlockSize])
{
    const unsigned char* bytes = At(offset);
    return bytes && std::memcmp(bytes, block, kBlockSize) == 0;
}

bool BlockScanner::Find(std::uint64_t from, const unsigned char (&block)[kBlockSize], std::uint64_t& found)
{
    for (std::uint64_t offset = from;; offset += kBlockSize) {
        const unsigned char* bytes = At(offset);
        if (!bytes)
            return false;
        if (std::memcmp(bytes, block, kBlockSize) == 0) {
            found = offset;
            return true;
        }
    }
}

} // namespace kelvo::disc
