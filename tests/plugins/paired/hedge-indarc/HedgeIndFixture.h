// Over the Hedge IND files made from the layout: each of the five sections
// at its fixed offset (name, NUL, u32 count N, N words, N records of u32 start
// and u32 size). The words between count and records hold 0xEE bytes, so a
// test sees they are never rewritten. ARC files put each entry on a 2048-byte
// boundary.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

struct IndRecord {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

struct IndSection {
    const char* archive;
    std::size_t nameOffset;
    const char* name;
    std::size_t countOffset;
};

inline constexpr IndSection kIndSections[] = {
    {"LEVELS", 184, "Levels", 192},
    {"MOVIES", 89840, "Movies", 89848},
    {"SAMPLES", 185600, "Samples", 185608},
    {"AUDIOSTR", 216656, "AudioStreams", 216672},
    {"DATASETS", 221716, "Datasets", 221728},
};

// Where record i of a section with count records lies.
inline std::size_t IndRecordOffset(const IndSection& section, std::size_t count, std::size_t i)
{
    return section.countOffset + 4 + 4 * count + 8 * i;
}

// Sections missing from records hold no entry; bytes after the last section
// stand for the rest of the file, which nothing reads.
inline std::string HedgeInd(const std::map<std::string, std::vector<IndRecord>>& records)
{
    kit::FixtureBytes ind;
    ind.Raw("IND head, never read");
    for (const IndSection& section : kIndSections) {
        const auto found = records.find(section.archive);
        const std::vector<IndRecord> list = found == records.end() ? std::vector<IndRecord>{} : found->second;
        ind.At(section.nameOffset).CStr(section.name);
        ind.At(section.countOffset).U32LE(static_cast<std::uint32_t>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i)
            ind.U32LE(0xEEEEEEEEu);
        for (const IndRecord& r : list)
            ind.U32LE(r.start).U32LE(r.size);
    }
    ind.At(ind.Size()).Raw("tail of the IND file");
    return ind.Bytes();
}

struct ArcFiles {
    std::vector<IndRecord> records;
    std::string arc;
};

inline ArcFiles HedgeArc(const std::vector<std::string>& entries)
{
    ArcFiles files;
    kit::FixtureBytes arc;
    for (const std::string& data : entries) {
        arc.PadTo((arc.Size() + 2047) / 2048 * 2048);
        files.records.push_back({static_cast<std::uint32_t>(arc.Size()), static_cast<std::uint32_t>(data.size())});
        arc.Raw(data);
    }
    files.arc = arc.Bytes();
    return files;
}

} // namespace fixture
