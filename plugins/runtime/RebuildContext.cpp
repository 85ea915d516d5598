#include "RebuildContext.h"

#include "ByteOrder.h"
#include "Padding.h"
#include "PluginFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvo {

std::uint64_t RebuildContext::Relocated(std::uint64_t offset, std::size_t length) const
{
    for (const Relocation& moved : m_relocations)
        if (offset >= moved.oldStart && offset < moved.oldEnd && length <= moved.oldEnd - offset)
            return offset - moved.oldStart + moved.newStart;
    return offset;
}

void RebuildContext::Write(const RelinkLine& line, std::uint64_t offset, const void* bytes, std::size_t length)
{
    offset = Relocated(offset, length);
    if (offset > m_targetSize || length > m_targetSize - offset)
        Fail("Code 402p - Error!!! the position %08llX of line %ld of %s lies outside %s",
             static_cast<unsigned long long>(offset), line.number, m_paths.relinkList.c_str(),
             m_targetPath.c_str());
    m_patches.push_back({offset, std::string(static_cast<const char*>(bytes), length), line.number});
}

void RebuildContext::ReadTarget(std::uint64_t offset, void* buffer, std::size_t length)
{
    offset = Relocated(offset, length);
    if (offset > m_targetSize || length > m_targetSize - offset)
        Fail("Code 402p - Error!!! the position %08llX lies outside %s", static_cast<unsigned long long>(offset),
             m_targetPath.c_str());
    auto* out = static_cast<unsigned char*>(buffer);
    // Appended bytes exist only as queued patches so far.
    const std::size_t inFile =
        offset >= m_fileSize ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(length, m_fileSize - offset));
    if (inFile > 0 && !m_target.ReadAt(offset, buffer, inFile))
        Fail("Code 401r - Error Reading %s: %s", m_targetPath.c_str(), std::strerror(errno));
    std::fill(out + inFile, out + length, 0);
    for (const Patch& patch : m_patches) {
        const std::uint64_t begin = std::max(offset, patch.offset);
        const std::uint64_t end = std::min(offset + length, patch.offset + patch.bytes.size());
        for (std::uint64_t at = begin; at < end; ++at)
            out[at - offset] = static_cast<unsigned char>(patch.bytes[at - patch.offset]);
    }
}

std::uint64_t RebuildContext::Append(const std::string& bytes, std::uint64_t alignment)
{
    const std::uint64_t start = RoundUpTo(m_targetSize, alignment);
    std::string padded(static_cast<std::size_t>(start - m_targetSize), '\0');
    padded += bytes;
    m_patches.push_back({m_targetSize, std::move(padded)});
    m_targetSize = start + bytes.size();
    return start;
}

void RebuildContext::Relocate(std::uint64_t oldStart, std::uint64_t oldEnd, std::uint64_t newStart)
{
    m_relocations.push_back({oldStart, oldEnd, newStart});
}

std::uint16_t RebuildContext::TargetU16LE(std::uint64_t offset)
{
    unsigned char bytes[2];
    ReadTarget(offset, bytes, sizeof bytes);
    return LoadLE16(bytes);
}

std::uint32_t RebuildContext::TargetU32LE(std::uint64_t offset)
{
    unsigned char bytes[4];
    ReadTarget(offset, bytes, sizeof bytes);
    return LoadLE32(bytes);
}

void RebuildContext::Apply()
{
    for (const Patch& patch : m_patches) {
        const std::string who = patch.line > 0 ? "line " + std::to_string(patch.line) + " of " + m_paths.relinkList
                                               : std::string("the format's own patch");
        RequireWriteOutsideEntries(who, m_targetPath, patch.offset, patch.bytes.size(), m_headEnd, m_fileSize);
    }
    for (const Patch& patch : m_patches)
        if (!m_target.WriteAt(patch.offset, patch.bytes.data(), patch.bytes.size()))
            Fail("Code 401w - Error Writing %s: %s", m_targetPath.c_str(), std::strerror(errno));
    m_patches.clear();
}

void RequireWriteOutsideEntries(const std::string& who, const std::string& path, std::uint64_t offset,
                                std::uint64_t length, std::uint64_t headEnd, std::uint64_t entriesEnd)
{
    if (length > 0 && offset < entriesEnd && offset + length > headEnd)
        Fail("Code 408h - Error!!! %s would be written at %08llX, inside the entry data of %s (the head the "
             "rebuilt file keeps of the original ends at %08llX): the place it patches is not in the rebuilt "
             "file, so it cannot be rebuilt",
             who.c_str(), static_cast<unsigned long long>(offset), path.c_str(),
             static_cast<unsigned long long>(headEnd));
}

} // namespace kelvo
