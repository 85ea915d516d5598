// Fighting For One Piece executables made from the layout: records of
// 12 bytes (name address, size in bytes, start sector) placed anywhere
// between 4023632 and 4077708, zeros (gap words) between them, and the names
// after that area, each at its address - 0xFF000.
#pragma once

#include "../exetable-shared/ExecutableFixture.h"

#include <map>
#include <string>
#include <vector>

namespace fixture {

inline constexpr std::size_t kFoaScanStart = 4023632;
inline constexpr std::size_t kFoaScanEnd = 4077708;
inline constexpr std::uint32_t kFoaNameBase = 0xFF000;

struct FoaRecord {
    std::size_t at;
    std::string name;
    std::uint32_t size = 0;    // FFFFFFFF: a hole
    std::uint32_t sector = 0;
};

inline std::string OnePieceExe(const std::vector<FoaRecord>& records)
{
    kit::FixtureBytes exe = Executable(kFoaScanEnd + 64);
    std::map<std::string, std::uint32_t> addresses;
    for (const FoaRecord& record : records) {
        auto found = addresses.find(record.name);
        if (found == addresses.end()) {
            found = addresses.emplace(record.name, static_cast<std::uint32_t>(exe.Size() + kFoaNameBase)).first;
            exe.At(exe.Size()).CStr(record.name);
        }
        exe.At(record.at).U32LE(found->second).U32LE(record.size).U32LE(record.sector);
    }
    exe.At(exe.Size()).Raw("end of the executable");
    return exe.Bytes();
}

struct OnePiecePair {
    std::string exe;
    std::string data;
    std::vector<std::string> entryData;  // in list order: by start
    std::vector<FoaRecord> records;
};

// The payloads lie in the data file in reverse record order; a hole and
// gap words sit between the records.
inline OnePiecePair MakeOnePiecePair(const std::vector<std::pair<std::string, std::string>>& payloads)
{
    OnePiecePair pair;
    for (auto it = payloads.rbegin(); it != payloads.rend(); ++it)
        pair.entryData.push_back(it->second);
    const DataArchive archive = Archive(pair.entryData);
    std::size_t at = kFoaScanStart;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        pair.records.push_back({at, payloads[i].first, static_cast<std::uint32_t>(payloads[i].second.size()),
                                archive.sectors[payloads.size() - 1 - i]});
        pair.records.push_back({at + 12, "hole", 0xFFFFFFFFu, 0});
        at += 24 + 8;
    }
    pair.exe = OnePieceExe(pair.records);
    pair.data = archive.bytes;
    return pair;
}

} // namespace fixture
