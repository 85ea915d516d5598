// Sonic Riders executables made from the layout: one table of 16-byte
// records (name address, a word never read, here EEEEEEEE, start sector,
// size in bytes) per DAT file at its fixed place, and the names after every
// table, each at its address - 0xFFF80.
#pragma once

#include "../exetable-shared/ExecutableFixture.h"

#include <map>
#include <string>
#include <vector>

namespace fixture {

struct SonicTable {
    const char* dataFile;  // a name that picks the table
    std::uint32_t count;
    std::size_t offset;
    const char* suffix;
};

inline constexpr SonicTable kSonicUsTables[] = {
    {"MFONT.DAT", 36, 3481024, ".DAT"},    {"PLAYER.DAT", 1053, 3490080, ".DAT"}, {"SELTITLE.DAT", 33, 3507248, ".DAT"},
    {"SND.DAT", 138, 3509712, ""},         {"STAGE.DAT", 76, 3512576, ".DAT"},    {"STSCRIPT.DAT", 274, 3516032, ".DAT"},
    {"STTEX.DAT", 38, 3520768, ".DAT"},    {"SURVIVAL.DAT", 30, 3521664, ".DAT"}, {"TAG.DAT", 26, 3522400, ".DAT"},
    {"UTEX.DAT", 16, 3522992, ".DAT"},
};
// The other build's tables overlap: an executable holds only one of them.
inline constexpr SonicTable kSonicOtherTables[] = {
    {"MOVIE0.DAT", 622, 3519136, "DAT"},
    {"MOVIE1.DAT", 30, 3524112, "PSS"},
    {"MOVIE2.DAT", 40, 3524352, "PSS"},
};
inline constexpr std::uint32_t kSonicNameBase = 0xFFF80;
inline constexpr std::size_t kSonicNamesAt = 3530000;

struct SonicRecord {
    std::string name;
    std::uint32_t sector = 0;
    std::uint32_t size = 0;
};

struct SonicTableRecords {
    const SonicTable& table;
    std::vector<SonicRecord> records;  // the first records; the rest are "pad/empty", empty, at restSector
    std::uint32_t restSector = 0;
};

inline std::size_t SonicRecordOffset(const SonicTable& table, std::size_t i)
{
    return table.offset + 16 * i;
}

inline std::string SonicExe(const std::vector<SonicTableRecords>& tables)
{
    kit::FixtureBytes exe = Executable(kSonicNamesAt);
    std::map<std::string, std::uint32_t> addresses;
    const auto addressOf = [&](const std::string& name) {
        auto found = addresses.find(name);
        if (found == addresses.end()) {
            found = addresses.emplace(name, static_cast<std::uint32_t>(exe.Size() + kSonicNameBase)).first;
            exe.At(exe.Size()).CStr(name);
        }
        return found->second;
    };
    for (const SonicTableRecords& t : tables)
        for (std::size_t i = 0; i < t.table.count; ++i) {
            const SonicRecord record = i < t.records.size() ? t.records[i] : SonicRecord{"pad/empty", t.restSector, 0};
            const std::uint32_t address = addressOf(record.name);
            exe.At(SonicRecordOffset(t.table, i)).U32LE(address).U32LE(0xEEEEEEEEu).U32LE(record.sector).U32LE(record.size);
        }
    exe.At(exe.Size()).Raw("end of the executable");
    return exe.Bytes();
}

struct SonicPair {
    std::string exe;
    std::string data;
    std::vector<std::string> entryData;  // in table order
};

inline SonicPair MakeSonicPair(const SonicTable& table, const std::vector<std::pair<std::string, std::string>>& payloads)
{
    std::vector<std::string> bytes;
    for (const auto& payload : payloads)
        bytes.push_back(payload.second);
    const DataArchive archive = Archive(bytes);
    SonicTableRecords records{table, {}, SectorsOf(archive.bytes)};
    for (std::size_t i = 0; i < payloads.size(); ++i)
        records.records.push_back(
            {payloads[i].first, archive.sectors[i], static_cast<std::uint32_t>(payloads[i].second.size())});
    SonicPair pair{SonicExe({records}), archive.bytes, bytes};
    pair.entryData.resize(table.count);
    return pair;
}

} // namespace fixture
