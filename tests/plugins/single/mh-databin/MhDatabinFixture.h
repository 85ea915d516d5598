// Monster Hunter DATA.BIN archives made in code: the 5822 start sectors at 0,
// then the data of the first few entries from sector 12 on, each a whole
// number of sectors; every later entry is empty at the end of the file.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

constexpr std::uint32_t kMhEntries = 5821;
constexpr std::uint32_t kMhFirstSector = 12;   // the first sector behind the table

// Each entry's data is filled with zeros up to a whole sector.
inline std::vector<std::string> MhListedData(const std::vector<std::string>& data)
{
    std::vector<std::string> listed;
    for (std::uint32_t i = 0; i < kMhEntries; ++i) {
        std::string bytes = i < data.size() ? data[i] : std::string();
        bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
        listed.push_back(bytes);
    }
    return listed;
}

inline std::string MakeMhDatabin(const std::vector<std::string>& data)
{
    const auto listed = MhListedData(data);
    kit::FixtureBytes bin;
    std::uint32_t sector = kMhFirstSector;
    for (const std::string& bytes : listed) {
        bin.U32LE(sector);
        sector += static_cast<std::uint32_t>(bytes.size() / 2048);
    }
    bin.U32LE(sector).PadTo(kMhFirstSector * 2048);
    for (const std::string& bytes : listed)
        bin.Raw(bytes);
    return bin.Bytes();
}

inline std::vector<std::string> SampleMhData()
{
    return {"RIFF" + std::string(3000, 'a'), "~SCE" + std::string(100, 'p'), std::string(5000, 'd')};
}

} // namespace fixture
