// Sector-table AFS archives made in code: 8-byte pairs {start sector, length
// in sectors} from offset 0, a closing pair of zeros, and each entry's bytes
// at start * 2048, zero-filled to its last sector. Entries may be MODE3
// compressed (the 32-byte header with the zlib stream at +32) so that the
// host's inflate and deflate can run on them.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace afsfixture {

constexpr std::uint32_t kSector = 2048;

struct SectorEntry {
    std::uint32_t start;      // sector
    std::uint32_t length;     // sectors
    std::string data;         // at most length * 2048 bytes
};

// The pairs, the closing zero pair, then behind it any extra pairs (which a
// reader must not list), and the data.
inline std::string MakeSectorTableAfs(const std::vector<SectorEntry>& entries,
                                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& afterClose = {})
{
    kit::FixtureBytes afs;
    for (const SectorEntry& e : entries)
        afs.U32LE(e.start).U32LE(e.length);
    afs.U32LE(0).U32LE(0);
    for (auto [start, length] : afterClose)
        afs.U32LE(start).U32LE(length);
    std::size_t end = afs.Size();
    for (const SectorEntry& e : entries) {
        afs.At(std::size_t{e.start} * kSector).Raw(e.data);
        end = std::max(end, std::size_t{e.start + e.length} * kSector);
    }
    afs.PadTo(end);
    return afs.Bytes();
}

// A MODE3 entry as the host inflates it: bytes 0-1 and 12-15 belong to the
// game, u16 1 at 2, the stream's length at 4, the plain length at 8, zeros to
// 32, then the stream zlib writes at level 9 (78 DA).
inline std::string Mode3Entry(const std::string& plain, std::uint16_t gameWord = 0x5854,
                              std::uint32_t gameTail = 0x44332211)
{
    uLongf streamLength = compressBound(static_cast<uLong>(plain.size()));
    std::string stream(streamLength, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &streamLength,
                  reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    stream.resize(streamLength);
    kit::FixtureBytes entry;
    entry.U16LE(gameWord).U16LE(1).U32LE(static_cast<std::uint32_t>(stream.size()));
    entry.U32LE(static_cast<std::uint32_t>(plain.size())).U32LE(gameTail).PadTo(32).Raw(stream);
    return entry.Bytes();
}

// Sectors that hold a number of bytes.
inline std::uint32_t SectorsFor(std::size_t bytes)
{
    return static_cast<std::uint32_t>((bytes + kSector - 1) / kSector);
}

} // namespace afsfixture
