// Debian's disc tools run from the tests: xorriso and genisoimage make images
// from a folder, isoinfo lists and extracts them. Every path is single-quoted
// (scratch folders have plain names); dates are fixed, so images repeat.
#pragma once

#include "ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

inline std::string Quote(const std::string& text)
{
    if (text.find('\'') != std::string::npos)
        throw std::runtime_error("a quote in a tool argument: " + text);
    return "'" + text + "'";
}

inline std::string Output(const std::string& command)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string text;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command);
    return text;
}

inline void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// Files of a source folder by their path below it ('/' separated).
using Tree = std::map<std::string, std::string>;

inline void WriteTree(const std::string& folder, const Tree& files)
{
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(folder + path).parent_path());
        kit::WriteFile(folder + path, bytes);
    }
}

inline Tree ReadTree(const std::string& folder)
{
    Tree files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files[std::filesystem::relative(item.path(), folder).string()] = kit::ReadFile(item.path().string());
    return files;
}

// Whether a program is on PATH; tests that need one skip without it.
inline bool Installed(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Every file as xorriso reads the image (Rock Ridge names where the image has
// them); any warning of its reading fails.
inline Tree XorrisoTree(const std::string& image, const std::string& scratch)
{
    Run("xorriso -return_with WARNING 32 -osirrox on -indev " + Quote(image) + " -extract / " + Quote(scratch) +
        " >/dev/null 2>&1");
    Tree files = ReadTree(scratch);
    std::filesystem::remove_all(scratch);
    return files;
}

// "xorriso -as mkisofs" or "genisoimage" with arguments, source folder last.
inline void MakeImage(const std::string& tool, const std::string& arguments, const std::string& source,
                      const std::string& image)
{
    const std::string program = tool == "xorriso" ? "xorriso -as mkisofs" : "genisoimage";
    Run("SOURCE_DATE_EPOCH=1700000000 " + program + " -quiet " + arguments + " -o " + Quote(image) + " " +
        Quote(source) + " >/dev/null 2>&1");
}

inline void PatchFile(const std::string& path, std::uint64_t offset, const std::string& bytes)
{
    std::string content = kit::ReadFile(path);
    if (offset + bytes.size() > content.size())
        content.resize(offset + bytes.size(), '\0');
    content.replace(offset, bytes.size(), bytes);
    kit::WriteFile(path, content);
}

struct ListedByIsoinfo {
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
    std::uint8_t flags = 0;
};

// The files (not directories) of "isoinfo -l": "/DATA/B.DAT;1" -> extent, size.
inline std::map<std::string, ListedByIsoinfo> IsoinfoFiles(const std::string& image, bool joliet = false)
{
    std::map<std::string, ListedByIsoinfo> files;
    std::istringstream lines(Output("isoinfo " + std::string(joliet ? "-J " : "") + "-l -i " + Quote(image)));
    std::string line, folder;
    while (std::getline(lines, line)) {
        const std::string heading = "Directory listing of ";
        if (line.rfind(heading, 0) == 0) {
            folder = line.substr(heading.size());
            while (!folder.empty() && folder.back() == ' ')
                folder.pop_back();
            continue;
        }
        const std::size_t open = line.find('['), close = line.find(']');
        if (open == std::string::npos || close == std::string::npos || line[0] == 'd')
            continue;
        std::istringstream fields(line.substr(0, open));
        std::string permissions, a, b, c;
        ListedByIsoinfo file;
        fields >> permissions >> a >> b >> c >> file.size;
        std::istringstream location(line.substr(open + 1, close - open - 1));
        unsigned flags = 0;
        location >> file.extent >> std::hex >> flags;
        file.flags = static_cast<std::uint8_t>(flags);
        std::string name = line.substr(close + 1);
        name.erase(0, name.find_first_not_of(' '));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        files[folder + name] = file;
    }
    return files;
}

// Data by start sector, equal starts in the order given: the order a disc
// listing gives its files in, for the round trip's first extraction.
struct PlacedData {
    std::uint32_t extent = 0;
    std::string data;
};

inline std::vector<std::string> InStartOrder(std::vector<PlacedData> placed)
{
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedData& a, const PlacedData& b) { return a.extent < b.extent; });
    std::vector<std::string> data;
    for (PlacedData& item : placed)
        data.push_back(std::move(item.data));
    return data;
}

// The files of a tool-made image in start order, where isoinfo finds them.
inline std::vector<std::string> DataInStartOrder(const std::string& image, const Tree& files)
{
    const auto listed = IsoinfoFiles(image);
    std::vector<PlacedData> placed;
    for (const auto& [path, data] : files) {
        const std::string isoPath = "/" + path + (path.find('.') == std::string::npos ? "." : "") + ";1";
        placed.push_back({listed.at(isoPath).extent, data});
    }
    return InStartOrder(std::move(placed));
}

inline std::string IsoinfoExtract(const std::string& image, const std::string& path, bool joliet = false)
{
    return Output("isoinfo " + std::string(joliet ? "-J " : "") + "-i " + Quote(image) + " -x " + Quote(path));
}

} // namespace tools
