// What the bdiso-ps3 tests share: the plug-in, a scratch folder, PS3 images
// made by genisoimage (Joliet and UDF) with a PS3 mark patched in, and images
// made in code with a UDF metadata partition.
#pragma once

#include "Dvd5IsoSupport.h"
#include "Ps3DiscImageFixture.h"
#include "Ps3UdfCheck.h"

#include <gtest/gtest.h>

namespace bdiso {

using dvd5::Pattern;
using dvd5::Both32;
using dvd5::Patched;
using dvd5::ReadList;

// How a tool-made image is marked as a PS3 image.
enum class Mark { PlayStation3, Nero };

using kit::ResealUdfTag;

inline tools::Tree SourceFiles()
{
    return {
        {"PS3_DISC.SFB", Pattern(1024, 1)},
        {"PS3_GAME/USRDIR/EBOOT.BIN", Pattern(5000, 2)},
        {"PS3_GAME/PARAM.SFO", Pattern(100, 3)},
        {"PS3_GAME/USRDIR/DATA/A.DAT", Pattern(2048, 4)},
        {"PS3_GAME/USRDIR/DATA/B.DAT", Pattern(3 * 2048 + 17, 5)},
    };
}

// genisoimage -J -udf (and what else arguments add), then the mark:
// "PlayStation3" in sector 1, or "Nero" as the UDF implementation (whose file
// entries genisoimage writes in version 2, as Nero does).
inline std::string MakeToolImage(const kit::ScratchFolder& dir, Mark mark, const tools::Tree& files,
                                 const std::string& name = "GAME.ISO", const std::string& arguments = "",
                                 const std::vector<dvd5::HardLink>& links = {})
{
    const std::string source = dir.Path() + "source/";
    tools::WriteTree(source, files);
    for (const auto& [existing, link] : links)
        std::filesystem::create_hard_link(source + existing, source + link);
    const std::string path = dir.File(name);
    tools::MakeImage("genisoimage", "-J -udf " + arguments, source, path);
    std::filesystem::remove_all(source);
    std::string image = kit::ReadFile(path);
    if (mark == Mark::PlayStation3) {
        image.replace(2052, 12, "PlayStation3");
    } else {
        image.replace(65926, 4, "Nero");
        ResealUdfTag(image, 32 * 2048);
    }
    kit::WriteFile(path, image);
    return path;
}

// "\PS3_GAME\PARAM.SFO" as isoinfo names it in the Joliet tree.
inline std::string JolietPath(const std::string& listName)
{
    std::string path = listName;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

class BdIso : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("bdiso-ps3")};
    kit::ScratchFolder dir;
};

} // namespace bdiso
