// Executables whose table is a fixed number of 8-byte records (u24 start
// sector, u24 sector count, two bytes the rebuild keeps, here EE EE), and a
// pair of executable and data archive for tests that run all four steps.
#pragma once

#include "ExecutableFixture.h"

#include <string>
#include <vector>

namespace fixture {

struct SectorTableRow {
    const char* deliverable;
    const char* exeName;
    std::string_view build;
    std::uint32_t count;
    std::size_t tableOffset;
    const char* fileId;
    const char* open2;
};

inline constexpr SectorTableRow kCurseOfDarkness = {
    "cvcod-elf", "SLUS_211.68", std::string_view("\xCC\x32\x5F\x00", 4), 1982, 5454098,
    "PS2 Castlevania Curse Of Darkness *.ELF|*.BIN", "SLUS_211.68.kvx File(*.68)|*.68|All files (*.*)|*.*|"};
inline constexpr SectorTableRow kLamentOfInnocence = {
    "cvloi-elf", "SLUS_207.33", std::string_view("\x44\x16\x3C\x00", 4), 886, 3357482,
    "PS2 Castlevania Lament of Innocence *.ELF|*.BIN", "SLUS_207.33 File(*.33)|*.33|All files (*.*)|*.*|"};

struct SectorRecord {
    std::uint32_t sector = 0;
    std::uint32_t sectors = 0;
};

inline std::size_t SectorRecordOffset(const SectorTableRow& row, std::size_t i)
{
    return row.tableOffset + 8 * i;
}

// Records past those given stay zero; the file ends a little after the table.
inline std::string SectorTableExe(const SectorTableRow& row, const std::vector<SectorRecord>& records)
{
    kit::FixtureBytes exe = Executable(SectorRecordOffset(row, row.count) + 40, row.build);
    for (std::size_t i = 0; i < row.count; ++i)
        exe.At(SectorRecordOffset(row, i) + 6).Raw("\xEE\xEE");
    for (std::size_t i = 0; i < records.size(); ++i) {
        PutU24(exe, SectorRecordOffset(row, i), records[i].sector);
        PutU24(exe, SectorRecordOffset(row, i) + 3, records[i].sectors);
    }
    return exe.Bytes();
}

struct SectorTablePair {
    std::string exe;
    std::string data;
    std::vector<std::string> entryData;  // every listed entry's bytes, in list order
};

// The payloads are the first entries; the records after them list empty
// entries at the archive's end, where they stay after a rebuild (their
// extensions come from the bytes there).
inline SectorTablePair MakeSectorTablePair(const SectorTableRow& row, const std::vector<std::string>& payloads)
{
    const DataArchive archive = Archive(payloads);
    std::vector<SectorRecord> records;
    SectorTablePair pair;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        records.push_back({archive.sectors[i], SectorsOf(payloads[i])});
        pair.entryData.push_back(WholeSectors(payloads[i]));
    }
    const std::uint32_t end = SectorsOf(archive.bytes);
    records.resize(row.count, {end, 0});
    pair.entryData.resize(row.count);
    pair.exe = SectorTableExe(row, records);
    pair.data = archive.bytes + std::string(WholeSectors(archive.bytes).size() - archive.bytes.size(), '\0');
    return pair;
}

} // namespace fixture
