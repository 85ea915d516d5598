// Entries of compressed formats: plain in the extraction folder, compressed
// in the big file. Extract File inflates each copied entry; Rebuild File
// deflates it into a scratch file and copies that, so the extraction folder
// stays plain and a second rebuild never compresses twice.
#pragma once

#include "CString.h"
#include "MessageSink.h"
#include "Mode3HeaderStore.h"
#include "PluginModuleFile.h"

#include <cstdint>
#include <string>

struct CompressionSettings {
    enum class Kind { None, WholeFile, Block } kind = Kind::None;   // "ZENB", "ZENC", other
    CString mode;                                                   // "MODE1", "MODE2", "MODE3"
    int level = -1;                                                 // 0 and empty mean zlib's default

    bool Compresses() const { return kind != Kind::None; }
};

CompressionSettings CompressionSettingsOf(const PluginTrailer& trailer);

// Replaces the copied entry at path by its inflated form. Entries whose hash
// column is 0 are stored plain and left alone, an empty one stays empty.
// Every failure text ends with the entry's listed name.
[[nodiscard]] bool DecompressEntry(const CompressionSettings& settings, const std::string& path,
                                   const std::string& entryName, std::size_t index, std::uint32_t fileSize,
                                   std::uint32_t fileId, std::uint32_t hashString, Mode3HeaderStore& mode3,
                                   MessageSink& sink, CString& failure);

// The bytes Rebuild File writes for an entry: the entry file itself, or a
// scratch file holding its compressed form (removed when this goes away).
class RebuildSource {
public:
    RebuildSource() = default;
    ~RebuildSource();
    RebuildSource(const RebuildSource&) = delete;
    RebuildSource& operator=(const RebuildSource&) = delete;

    const std::string& Path() const { return m_path; }
    // The entry's length before compression; 0 where none was tried.
    std::uint64_t PlainLength() const { return m_plainLength; }

    void UseEntry(const std::string& path, std::uint64_t plainLength);
    void UseScratch(const std::string& path, std::uint64_t plainLength);

private:
    std::string m_path;
    bool m_scratch = false;
    std::uint64_t m_plainLength = 0;
};

// An empty entry of a whole-file kind becomes a stream that holds nothing;
// every failure text ends with the entry's listed name.
[[nodiscard]] bool CompressEntry(const CompressionSettings& settings, const std::string& path,
                                 const std::string& entryName, std::size_t index, std::uint32_t hashString,
                                 const Mode3HeaderStore& mode3, MessageSink& sink, RebuildSource& source,
                                 CString& failure);
