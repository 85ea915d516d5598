// What the dvd9l1iso-ps2 tests share: the plug-in, a scratch folder, and
// DVD9 images whose layer 1 Debian's tools make: a UDF layer (genisoimage
// -udf, BEA01 in sector 18) or a CD-marked one (xorriso with "CD-").
#pragma once

#include "Dvd5IsoSupport.h"
#include "Dvd9ImageFixture.h"

#include <gtest/gtest.h>

namespace dvd9 {

using dvd5::Both32;
using dvd5::kNestedFiles;
using dvd5::Patched;
using dvd5::Pattern;
using dvd5::ReadList;

enum class Layer { Udf, CdMarked };

inline tools::Tree LayerOneFiles()
{
    return {
        {"DATA/MOVIE.PSS", Pattern(3 * 2048 + 17, 1)},
        {"DATA/VOICE/V001.ADS", Pattern(2048, 2)},
        {"STAGE.BIN", Pattern(5000, 3)},
        {"ZERO.DAT", Pattern(100, 4)},
    };
}

inline std::string ToolImage(const kit::ScratchFolder& dir, const std::string& tool, const std::string& arguments,
                             const tools::Tree& files)
{
    const std::string source = dir.Path() + "source/", image = dir.Path() + "layer.iso";
    tools::WriteTree(source, files);
    tools::MakeImage(tool, arguments, source, image);
    std::filesystem::remove_all(source);
    std::string bytes = kit::ReadFile(image);
    std::filesystem::remove(image);
    return bytes;
}

// extra: further arguments of the tool ("-R").
inline std::string LayerOneImage(const kit::ScratchFolder& dir, Layer layer, const tools::Tree& files,
                                 const std::string& extra = "")
{
    if (layer == Layer::Udf)
        return ToolImage(dir, "genisoimage", "-sysid PLAYSTATION -udf " + extra, files);
    std::string bytes = ToolImage(dir, "xorriso", "-sysid PLAYSTATION " + extra, files);
    bytes.replace(33792, 3, "CD-");
    return bytes;
}

inline std::string LayerZeroImage(const kit::ScratchFolder& dir)
{
    return ToolImage(dir, "xorriso", "-sysid PLAYSTATION", {{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_000.00;1\r\n"}});
}

// GAME.ISO with layer 1 from L1; also layer 1 alone as L1.ISO, for isoinfo.
inline void MakeDvd9(const kit::ScratchFolder& dir, Layer layer, const tools::Tree& files, std::uint32_t layerOneStart,
                     const std::string& extra = "")
{
    const std::string one = LayerOneImage(dir, layer, files, extra);
    dvd9fixture::WriteDvd9Image(dir.File("GAME.ISO"), LayerZeroImage(dir), one, layerOneStart);
    dir.Write("L1.ISO", one);
}

class Dvd9L1 : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("dvd9l1iso-ps2")};
    kit::ScratchFolder dir;
};

} // namespace dvd9
