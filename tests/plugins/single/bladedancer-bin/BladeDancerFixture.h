// Blade Dancer BIN archives made in code: the counts and the data base, the
// folder records, the file records, the names, then the file data from the
// data base on.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct BdFolder {
    std::string name;
    std::uint16_t firstSubfolder, subfolders, firstFile, files;
};

struct BdFile {
    std::string name;
    std::uint32_t offset;   // from the data base
    std::string data;
};

inline std::string MakeBladeDancer(const std::vector<BdFolder>& folders, const std::vector<BdFile>& files,
                                   std::uint32_t dataBase = 0x800, std::size_t minimumSize = 0)
{
    std::string names;
    auto nameOffset = [&names](const std::string& name) {
        const auto at = static_cast<std::uint32_t>(names.size());
        names += name;
        names += '\0';
        return at;
    };
    kit::FixtureBytes bin;
    bin.U32LE(static_cast<std::uint32_t>(folders.size())).U32LE(static_cast<std::uint32_t>(files.size()));
    bin.U32LE(0xC0DE).U32LE(dataBase);
    for (const BdFolder& f : folders)
        bin.U32LE(nameOffset(f.name)).U16LE(f.firstSubfolder).U16LE(f.subfolders).U16LE(f.firstFile).U16LE(f.files);
    for (const BdFile& f : files)
        bin.U32LE(nameOffset(f.name)).U32LE(f.offset).U32LE(static_cast<std::uint32_t>(f.data.size()));
    bin.Raw(names).PadTo(std::max<std::size_t>(dataBase, minimumSize));
    for (const BdFile& f : files)
        if (!f.data.empty())
            bin.At(dataBase + f.offset).Raw(f.data);
    return bin.Bytes();
}

// The root ".", with the folders "snd.v1" (two files) and "lvl" (one file),
// and a file of its own.
inline std::vector<BdFolder> SampleBdFolders()
{
    return {{".", 1, 2, 0, 1}, {"snd.v1", 0, 0, 1, 2}, {"lvl", 0, 0, 3, 1}};
}

inline std::vector<BdFile> SampleBdFiles()
{
    return {
        {"root.bin", 0x1800, std::string(5000, 'R')},
        {"a.vag", 0x800, std::string(3000, 'A')},
        {"b.vag", 0x1400, "bb"},
        {"map my.dat", 0, std::string(100, 'M')},
    };
}

} // namespace fixture
