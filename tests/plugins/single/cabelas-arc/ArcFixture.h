// ARC archives made in code: entries in 2048-byte sectors, then the directory
// as one zlib stream starting on a sector and padded to a whole sector.
#pragma once

#include "FixtureBytes.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct ArcRecord {
    std::uint32_t sector = 0, sectors = 0, fourth = 0, size = 0, mark = 0;
    std::string name;
    std::string data = {};          // written at sector x 2048 when not empty
    std::uint32_t nameField = 0;    // 0: the name and its NUL
};

inline std::string ArcDirectory(const std::vector<ArcRecord>& records)
{
    kit::FixtureBytes directory;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ArcRecord& r = records[i];
        const std::uint32_t field = r.nameField ? r.nameField : static_cast<std::uint32_t>(r.name.size() + 1);
        if (i == 0)
            directory.Raw("ARCH");
        else
            directory.U32LE(0xA0000000u + static_cast<std::uint32_t>(i));
        directory.U32LE(r.sector).U32LE(r.sectors).U32LE(r.fourth).U32LE(r.size).U32LE(r.mark).U32LE(field);
        const std::size_t nameAt = directory.Position();
        directory.Raw(r.name.substr(0, field)).PadTo(nameAt + field);
    }
    return directory.Bytes();
}

inline std::string ZlibStream(const std::string& plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf length = compressBound(plain.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(plain.data()),
              plain.size(), level);
    out.resize(length);
    return out;
}

inline std::string Inflated(const std::string& stream, std::size_t plainSize)
{
    std::string out(plainSize, '\0');
    uLongf length = plainSize;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stream.data()),
                   stream.size()) != Z_OK)
        return "(does not inflate)";
    out.resize(length);
    return out;
}

// The entries, then the stream at the first sector behind them, padded.
inline std::string MakeArcWithStream(const std::vector<ArcRecord>& records, const std::string& stream)
{
    kit::FixtureBytes arc;
    arc.PadTo(2048);
    for (const ArcRecord& r : records)
        if (!r.data.empty())
            arc.At(std::size_t{r.sector} * 2048).Raw(r.data);
    arc.PadTo((arc.Size() + 2047) / 2048 * 2048);
    arc.Raw(stream);
    arc.PadTo((arc.Size() + 2047) / 2048 * 2048);
    return arc.Bytes();
}

inline std::string MakeArc(const std::vector<ArcRecord>& records)
{
    return MakeArcWithStream(records, ZlibStream(ArcDirectory(records)));
}

inline std::string ArcText(std::size_t lines, int seed)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += "animal " + std::to_string(seed) + " herd " + std::to_string(i) + " = savanna\n";
    return text;
}

// Three entries, two of them zlib files; the second record lies at 0x40 of
// the directory.
struct SampleArc {
    std::string plainA = ArcText(80, 1), plainC = ArcText(150, 3);
    std::string zlibA = ZlibStream(plainA), zlibC = ZlibStream(plainC);
    std::string stored = std::string(100, 'B');

    std::vector<ArcRecord> Records() const
    {
        return {
            {1, 1, 0x7000, static_cast<std::uint32_t>(zlibA.size()), 1, "ITEM!01.DAT", zlibA, 36},
            {3, 1, 0xFFFFFFFE, 100, 0, "snd\\b.at3", stored},
            {4, 2, 1234, static_cast<std::uint32_t>(zlibC.size()), 1, "FILELIST.TXT", zlibC},
        };
    }
    std::string Directory() const { return ArcDirectory(Records()); }
    std::string Bytes() const { return MakeArc(Records()); }
};

} // namespace fixture
