// What the dvd5iso-ps2 tests share: the plug-in, a scratch folder, the source
// folder the tool images are made from, and the flavours of image it takes.
#pragma once

#include "DiscTools.h"
#include "IsoImageWriter.h"
#include "ListFile.h"
#include "PluginUnderTest.h"
#include "Ps2DiscImageFixture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvd5 {

// Bytes that differ from file to file and from sector to sector.
inline std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Three files at three depths, for images the failure tests damage.
inline const std::vector<fixture::DiscFile> kNestedFiles = {
    {"SYSTEM.CNF;1", Pattern(40, 1)},
    {"DATA\\B.DAT;1", Pattern(3000, 2)},
    {"DATA\\SUB\\A.BIN;1", Pattern(2048, 3)},
};

// A game's folder: files of one sector, of several, of a partial one.
inline tools::Tree SourceFiles(bool withEmptyFiles)
{
    tools::Tree files = {
        {"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_000.00;1\r\n"},
        {"MODULES/IOPRP.IMG", Pattern(5000, 1)},
        {"DATA/B.DAT", Pattern(100, 2)},
        {"DATA/SUB/A.BIN", Pattern(2048, 3)},
        {"MOVIE/BIG.PSS", Pattern(3 * 2048 + 17, 4)},
    };
    if (withEmptyFiles) {
        files["DATA/EMPTY1"] = "";
        files["DATA/EMPTY2"] = "";
    }
    return files;
}

struct Flavour {
    const char* label;
    const char* tool;        // xorriso or genisoimage
    const char* arguments;
    bool joliet;
    bool udf;
};

// The images the plug-in takes that Debian's tools make: a "CD-" at 33792
// is patched in afterwards (the application-use area).
inline const std::vector<Flavour>& ToolFlavours()
{
    static const std::vector<Flavour> flavours = {
        {"xorriso PS2 CD", "xorriso", "-sysid PLAYSTATION", false, false},
        {"xorriso PS2 CD with Joliet", "xorriso", "-sysid PLAYSTATION -J", true, false},
        {"xorriso PSP UMD", "xorriso", "-sysid 'PSP GAME'", false, false},
        {"genisoimage PS2 CD with Rock Ridge, Joliet and UDF", "genisoimage", "-sysid PLAYSTATION -R -J -udf", true,
         true},
        {"genisoimage PS2 CD with Joliet, UDF and a hidden file", "genisoimage", "-sysid PLAYSTATION -J -udf -hidden B.DAT",
         true, true},
    };
    return flavours;
}

// A second name of a source file (its hard link): {existing, new}.
using HardLink = std::pair<std::string, std::string>;

// Makes the flavour's image of files in folder; returns its path.
inline std::string MakeToolImage(const kit::ScratchFolder& dir, const Flavour& flavour, const tools::Tree& files,
                                 const std::string& name = "GAME.ISO", const std::vector<HardLink>& links = {})
{
    const std::string source = dir.Path() + "source/";
    tools::WriteTree(source, files);
    for (const auto& [existing, link] : links)
        std::filesystem::create_hard_link(source + existing, source + link);
    const std::string image = dir.File(name);
    tools::MakeImage(flavour.tool, flavour.arguments, source, image);
    tools::PatchFile(image, 33792, "CD-");
    std::filesystem::remove_all(source);
    return image;
}

using kit::Both32;
using kit::Patched;
using kit::ReadList;

// "\DATA\B.DAT" as isoinfo names it: "/DATA/B.DAT;1".
inline std::string IsoinfoPath(const std::string& listName)
{
    std::string path = listName;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path + ";1";
}

class Dvd5Iso : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("dvd5iso-ps2")};
    kit::ScratchFolder dir;
};

} // namespace dvd5
