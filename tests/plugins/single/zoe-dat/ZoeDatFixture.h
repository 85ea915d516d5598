// Zone of the Enders DAT archives made in code: the 1024-byte folder header,
// each folder's file table at the sector it names, entry data at the files'
// sectors. ZoeCompacted gives the side table the plug-in should assemble.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct ZoeFile {
    std::string name;
    std::uint32_t sector, size;
    std::string data = {};  // written at sector * 2048 when not empty
};

struct ZoeFolder {
    std::string name;
    std::uint32_t tableSector;  // 0: no table
    std::vector<ZoeFile> files;
    std::uint32_t count = 0xFFFFFFFF;  // the file count field; default: files.size()
};

inline std::uint32_t CountOf(const ZoeFolder& folder)
{
    return folder.count != 0xFFFFFFFF ? folder.count : static_cast<std::uint32_t>(folder.files.size());
}

inline std::string ZoeHeader(const std::vector<ZoeFolder>& folders, const std::vector<std::uint32_t>& sectors)
{
    kit::FixtureBytes header;
    header.Raw("ZOEDAT").At(12).U32LE(static_cast<std::uint32_t>(folders.size())).At(16).Raw("head-kept");
    for (std::size_t l = 0; l < folders.size(); ++l) {
        header.At(32 + 32 * l).Raw(folders[l].name).At(48 + 32 * l);
        header.U32LE(CountOf(folders[l])).U32LE(sectors[l]).Raw("kept8byt");
    }
    return header.PadTo(1024).Bytes();
}

inline std::string ZoeTable(const ZoeFolder& folder)
{
    kit::FixtureBytes table;
    for (const ZoeFile& f : folder.files)
        table.Raw(f.name).PadTo(table.Size() + 16 - f.name.size()).U32LE(f.sector).U32LE(f.size).Raw("8 bytes.");
    return table.Bytes();
}

inline std::string MakeZoe(const std::vector<ZoeFolder>& folders)
{
    std::vector<std::uint32_t> sectors;
    for (const ZoeFolder& folder : folders)
        sectors.push_back(folder.tableSector);
    kit::FixtureBytes dat;
    dat.Raw(ZoeHeader(folders, sectors));
    for (const ZoeFolder& folder : folders) {
        if (folder.tableSector != 0)
            dat.At(folder.tableSector * 2048).Raw(ZoeTable(folder));
        for (const ZoeFile& f : folder.files)
            if (!f.data.empty())
                dat.At(f.sector * 2048).Raw(f.data);
    }
    return dat.Bytes();
}

inline std::string ZoeCompacted(const std::vector<ZoeFolder>& folders)
{
    std::vector<std::uint32_t> sectors;
    std::string tables;
    for (const ZoeFolder& folder : folders) {
        if (folder.tableSector == 0 || CountOf(folder) == 0) {
            sectors.push_back(folder.tableSector);
            continue;
        }
        sectors.push_back(static_cast<std::uint32_t>(1 + tables.size() / 2048));
        tables += ZoeTable(folder);
        tables.resize((tables.size() + 2047) / 2048 * 2048, '\0');
    }
    return ZoeHeader(folders, sectors) + std::string(1024, '\0') + tables;
}

// An empty folder between two with tables; the tables lie after the data
// here, the directory's compacted length (3 sectors) before the first entry.
inline std::vector<ZoeFolder> SampleZoeFolders()
{
    return {
        {"x y", 9, {{"a b", 4, 0x900, std::string(0x900, 'a')}, {"c", 3, 5, "ccccc"}}},
        {"none", 0, {}},
        {"snd", 10, {{"d.vag", 6, 0x20, std::string(0x20, 'd')}}},
    };
}

} // namespace fixture
