// Shadow of Rome executables made from the layout: a region's three tables
// of 8-byte records (start sector, sector count) at their fixed places.
#pragma once

#include "../exetable-shared/ExecutableFixture.h"

#include <string>
#include <vector>

namespace fixture {

struct RomeTable {
    const char* exeName;  // the region's executable
    const char* imgName;  // an IMG file whose sixth character picks the table
    std::uint32_t count;
    std::size_t offset;
};

inline constexpr RomeTable kRomeTables[] = {
    {"SLES_529.50", "IMAGE0.IMG", 622, 3519136}, {"SLES_529.50", "IMAGE1.IMG", 30, 3524112},
    {"SLES_529.50", "IMAGE2.IMG", 40, 3524352},  {"SLUS_209.02", "IMAGE0.IMG", 623, 3516448},
    {"SLUS_209.02", "IMAGE1.IMG", 30, 3521440},  {"SLUS_209.02", "IMAGE2.IMG", 40, 3521680},
};
inline constexpr std::size_t kRomeExeSize = 3524700;

struct RomeRecord {
    std::uint32_t sector = 0;
    std::uint32_t sectors = 0;
};

struct RomeTableRecords {
    const RomeTable& table;
    std::vector<RomeRecord> records;  // the first records; the rest list no bytes at restSector
    std::uint32_t restSector = 0;
};

inline std::size_t RomeRecordOffset(const RomeTable& table, std::size_t i)
{
    return table.offset + 8 * i;
}

inline std::string ShadowRomeExe(const std::vector<RomeTableRecords>& tables)
{
    kit::FixtureBytes exe = Executable(kRomeExeSize);
    for (const RomeTableRecords& t : tables)
        for (std::size_t i = 0; i < t.table.count; ++i) {
            const RomeRecord record = i < t.records.size() ? t.records[i] : RomeRecord{t.restSector, 0};
            exe.At(RomeRecordOffset(t.table, i)).U32LE(record.sector).U32LE(record.sectors);
        }
    return exe.Bytes();
}

struct RomePair {
    std::string exe;
    std::string data;
    std::vector<std::string> entryData;  // in table order, whole sectors
};

inline RomePair MakeShadowRomePair(const RomeTable& table, const std::vector<std::string>& payloads)
{
    const DataArchive archive = Archive(payloads);
    RomeTableRecords records{table, {}, SectorsOf(archive.bytes)};
    RomePair pair;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        records.records.push_back({archive.sectors[i], SectorsOf(payloads[i])});
        pair.entryData.push_back(WholeSectors(payloads[i]));
    }
    pair.entryData.resize(table.count);
    pair.exe = ShadowRomeExe({records});
    pair.data = WholeSectors(archive.bytes);
    return pair;
}

} // namespace fixture
