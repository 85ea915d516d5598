// What a format's patches work in during REBUILDLBA: the file being patched
// (NEW- or a side table), its bytes as patched so far, and the queue of
// patches written once every line is checked.
#pragma once

#include "BinaryFile.h"
#include "FileNames.h"
#include "PluginArguments.h"
#include "RelinkList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class RebuildContext {
public:
    // The target is the NEW- file unless targetPath names another (a side table).
    RebuildContext(const PluginArguments& arguments, const DerivedFileNames& paths, BinaryFile& target,
                   std::uint64_t targetSize, const std::string* targetPath = nullptr)
        : m_arguments(arguments), m_paths(paths), m_target(target), m_targetSize(targetSize),
          m_fileSize(targetSize), m_targetPath(targetPath ? *targetPath : paths.newPatched) {}

    const PluginArguments& Arguments() const { return m_arguments; }
    const DerivedFileNames& Paths() const { return m_paths; }
    std::uint64_t TargetSize() const { return m_targetSize; }
    const std::string& TargetPath() const { return m_targetPath; }

    // Queues bytes for the target; refuses a place outside it.
    void Write(const RelinkLine& line, std::uint64_t offset, const void* bytes, std::size_t length);
    // The target's bytes as this call has patched them so far.
    void ReadTarget(std::uint64_t offset, void* buffer, std::size_t length);
    // Little-endian words of the target as this call has patched them so far.
    std::uint16_t TargetU16LE(std::uint64_t offset);
    std::uint32_t TargetU32LE(std::uint64_t offset);

    // Queues bytes behind the target's end, from the next multiple of
    // alignment; returns where they start.
    std::uint64_t Append(const std::string& bytes, std::uint64_t alignment);
    // Writes and reads inside the old span go to its copy at newStart.
    void Relocate(std::uint64_t oldStart, std::uint64_t oldEnd, std::uint64_t newStart);
    // From here on a patch must end by headEnd or lie in appended bytes: the
    // target's bytes between are entry data (Code 408h).
    void KeepPatchesInHead(std::uint64_t headEnd) { m_headEnd = headEnd; }

    // Writes the queued patches in order.
    void Apply();

private:
    struct Patch {
        std::uint64_t offset;
        std::string bytes;
        long line = 0;
    };
    struct Relocation {
        std::uint64_t oldStart, oldEnd, newStart;
    };

    std::uint64_t Relocated(std::uint64_t offset, std::size_t length) const;

    const PluginArguments& m_arguments;
    const DerivedFileNames& m_paths;
    BinaryFile& m_target;
    std::uint64_t m_targetSize;
    std::uint64_t m_fileSize;  // the target's length before anything was appended
    const std::string& m_targetPath;
    std::vector<Patch> m_patches;
    std::vector<Relocation> m_relocations;
    std::uint64_t m_headEnd = UINT64_MAX;
};

// The one guard of writes into the rebuilt file: Code 408h when length bytes
// at offset reach past headEnd into the file's first entriesEnd bytes (the
// entries' data Rebuild File wrote); who names the write in the message.
void RequireWriteOutsideEntries(const std::string& who, const std::string& path, std::uint64_t offset,
                                std::uint64_t length, std::uint64_t headEnd, std::uint64_t entriesEnd);

} // namespace kelvo
