// Total Overdose NAZ archives made in code: per stored file a local header
// (N + 31 bytes), its data and a 12-byte descriptor, back to back from
// offset 0; then the directory (12 bytes, then per file N + 47 bytes whose
// fields start at p) and the 22-byte trailer.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct NazFile {
    std::string name;  // its length is N
    std::string data;
};

struct NazLayout {
    std::string bytes;
    std::vector<std::uint32_t> headers;  // where each local header starts
    std::uint32_t directory = 0;         // O
    std::uint32_t directorySize = 0;     // S
};

inline std::string NazDescriptor(std::uint32_t size)
{
    return kit::FixtureBytes().U32LE(0xC2C2C2C2).U32LE(size).U32LE(size).Bytes();
}

inline std::string NazDirectory(const std::vector<NazFile>& files, const std::vector<std::uint32_t>& headers,
                                const std::vector<std::uint32_t>& sizes)
{
    kit::FixtureBytes dir;
    dir.Raw("DIRPREFIX123");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto n = static_cast<std::uint16_t>(files[i].name.size());
        dir.U32LE(sizes[i]).U32LE(sizes[i]).U16LE(n).Raw(std::string(12, 'f')).U32LE(headers[i]);
        dir.Raw(files[i].name).Raw(std::string(21, 'g'));
    }
    return dir.Bytes();
}

inline std::string NazTrailer(std::uint32_t directorySize, std::uint32_t directory)
{
    return kit::FixtureBytes().Raw("PK\x05\x06").Zeros(8).U32LE(directorySize).U32LE(directory).U16LE(0).Bytes();
}

inline NazLayout MakeNaz(const std::vector<NazFile>& files)
{
    NazLayout naz;
    kit::FixtureBytes bytes;
    std::vector<std::uint32_t> sizes;
    for (const NazFile& file : files) {
        naz.headers.push_back(static_cast<std::uint32_t>(bytes.Size()));
        bytes.Raw("PK\x03\x04").Raw(std::string(26, 'h')).Raw(file.name).U8(0);
        bytes.Raw(file.data).Raw(NazDescriptor(static_cast<std::uint32_t>(file.data.size())));
        sizes.push_back(static_cast<std::uint32_t>(file.data.size()));
    }
    const std::string directory = NazDirectory(files, naz.headers, sizes);
    naz.directory = static_cast<std::uint32_t>(bytes.Size());
    naz.directorySize = static_cast<std::uint32_t>(directory.size());
    bytes.Raw(directory).Raw(NazTrailer(naz.directorySize, naz.directory));
    naz.bytes = bytes.Bytes();
    return naz;
}

inline std::vector<NazFile> SampleNazFiles()
{
    return {{"a.at3", "RIFF" + std::string(0x300, 'r')}, {"bb", "xy"}};
}

} // namespace fixture
