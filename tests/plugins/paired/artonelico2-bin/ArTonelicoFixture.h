// Ar tonelico II executables made from the layout: a build's bytes at 32,
// its table of 12-byte records (name address, start sector, size in bytes)
// and the names after the table, each at its address - 0xFF000.
#pragma once

#include "../exetable-shared/ExecutableFixture.h"

#include <map>
#include <string>
#include <vector>

namespace fixture {

struct ArTonelicoBuild {
    std::string_view bytes;
    std::size_t tableOffset;
    std::uint32_t count;
};

inline constexpr ArTonelicoBuild kArTonelicoBuilds[] = {
    {std::string_view("\xE4\xAD\x8E\x00", 4), 2584720, 5881},
    {std::string_view("\x6C\x9D\x99\x00", 4), 3053960, 2703},
};
inline constexpr std::uint32_t kArTonelicoNameBase = 0xFF000;

struct NamedRecord {
    std::string name;
    std::uint32_t sector = 0;
    std::uint32_t size = 0;
};

inline std::size_t ArTonelicoRecordOffset(const ArTonelicoBuild& build, std::size_t i)
{
    return build.tableOffset + 12 * i;
}

// Records past those given are "pad/empty" entries of no bytes at restSector.
inline std::string ArTonelicoExe(const ArTonelicoBuild& build, const std::vector<NamedRecord>& records,
                                 std::uint32_t restSector = 0)
{
    kit::FixtureBytes exe = Executable(ArTonelicoRecordOffset(build, build.count) + 16, build.bytes);
    std::map<std::string, std::uint32_t> addresses;
    const auto addressOf = [&](const std::string& name) {
        auto found = addresses.find(name);
        if (found == addresses.end()) {
            found = addresses.emplace(name, static_cast<std::uint32_t>(exe.Size() + kArTonelicoNameBase)).first;
            exe.At(exe.Size()).CStr(name);
        }
        return found->second;
    };
    for (std::size_t i = 0; i < build.count; ++i) {
        const NamedRecord record = i < records.size() ? records[i] : NamedRecord{"pad/empty", restSector, 0};
        const std::uint32_t address = addressOf(record.name);
        exe.At(ArTonelicoRecordOffset(build, i)).U32LE(address).U32LE(record.sector).U32LE(record.size);
    }
    exe.At(exe.Size()).Raw("end of the executable");
    return exe.Bytes();
}

struct ArTonelicoPair {
    std::string exe;
    std::string data;
    std::vector<std::string> entryData;  // in list order: by start
};

// The payloads lie in the data file in reverse table order, so the list
// order differs from the table's; empty entries follow at the end.
inline ArTonelicoPair MakeArTonelicoPair(const ArTonelicoBuild& build,
                                         const std::vector<std::pair<std::string, std::string>>& payloads)
{
    std::vector<std::string> reversed;
    for (auto it = payloads.rbegin(); it != payloads.rend(); ++it)
        reversed.push_back(it->second);
    const DataArchive archive = Archive(reversed);
    std::vector<NamedRecord> records;
    for (std::size_t i = 0; i < payloads.size(); ++i)
        records.push_back({payloads[i].first, archive.sectors[payloads.size() - 1 - i],
                           static_cast<std::uint32_t>(payloads[i].second.size())});
    ArTonelicoPair pair{ArTonelicoExe(build, records, SectorsOf(archive.bytes)), archive.bytes, reversed};
    pair.entryData.resize(build.count);
    return pair;
}

} // namespace fixture
