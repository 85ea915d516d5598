// REBUILDLBA of dvd9l1iso-ps2: the four steps on DVD9 images (also with
// layer 1 beyond 4 GiB) with files grown and shrunk, after which the rebuilt
// layer gives isoinfo (and UDF readers) the edited files; and the end of the
// rebuilt layer.
#include "Dvd9L1Support.h"
#include "UdfCheck.h"

#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace dvd9;

void EditFolder(const std::string& folder)
{
    kit::WriteFile(folder + "STAGE.BIN", kit::ReadFile(folder + "STAGE.BIN") + Pattern(20000, 9));
    kit::WriteFile(folder + "DATA/MOVIE.PSS", Pattern(100, 10));
    kit::WriteFile(folder + "ZERO.DAT", Pattern(3001, 11));
}

// The four steps as the program runs them; the edited extraction folder.
tools::Tree RunAllSteps(const kit::PluginUnderTest& plugin, const kit::ScratchFolder& folder)
{
    kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
    EXPECT_EQ(steps.ExtractLba().message.str(), "");
    EXPECT_EQ(steps.ExtractFile().message.str(), "");
    EXPECT_TRUE(tools::ReadTree(folder.File("@GAME.ISO/")) == LayerOneFiles()) << "Extract File";
    EditFolder(folder.File("@GAME.ISO/"));
    EXPECT_EQ(steps.RebuildFile().message.str(), "");
    EXPECT_EQ(steps.RebuildLba().message.str(), "");
    return tools::ReadTree(folder.File("@GAME.ISO/"));
}

void ExpectRebuiltLayer(const std::string& path, const tools::Tree& edited, bool udf)
{
    for (const auto& [name, data] : edited)
        EXPECT_TRUE(tools::IsoinfoExtract(path, "/" + name + ";1") == data) << name;
    const std::string bytes = kit::ReadFile(path);
    const std::uint64_t sectors = bytes.size() / 2048;
    EXPECT_EQ(bytes.size() % 2048, 0u);
    EXPECT_EQ(kit::LoadU32LE(bytes, 32848), sectors);
    if (udf) {
        const auto files = udfcheck::ReadUdfFiles(bytes);
        for (const auto& [name, data] : edited)
            EXPECT_TRUE(udfcheck::UdfData(bytes, files.at(name)) == data) << "UDF " << name;
        EXPECT_EQ(udfcheck::CheckedTag(bytes, (sectors - 1) * 2048), 2) << "an anchor in the last sector";
    }
}

} // namespace

TEST_F(Dvd9L1, TheRebuiltLayerGivesTheEditedFiles)
{
    for (const Layer layer : {Layer::Udf, Layer::CdMarked}) {
        SCOPED_TRACE(layer == Layer::Udf ? "UDF layer" : "CD-marked layer");
        kit::ScratchFolder folder;
        MakeDvd9(folder, layer, LayerOneFiles(), 1000);
        const tools::Tree edited = RunAllSteps(plugin, folder);
        ExpectRebuiltLayer(folder.File("NEW-GAMEL1.ISO"), edited, layer == Layer::Udf);
        EXPECT_TRUE(folder.Read("NEW-GAMEL1.ISO").substr(0, 16 * 2048) == folder.Read("L1.ISO").substr(0, 16 * 2048))
            << "the head comes from layer 1";
    }
}

TEST_F(Dvd9L1, ARockRidgeLayerReadsBackByXorriso)
{
    // Rock Ridge keeps its ER record in a continuation area behind the
    // directories; the rebuilt layer's head keeps it.
    if (!tools::Installed("xorriso") || !tools::Installed("genisoimage"))
        GTEST_SKIP() << "xorriso or genisoimage is not installed";
    for (const Layer layer : {Layer::Udf, Layer::CdMarked}) {
        SCOPED_TRACE(layer == Layer::Udf ? "UDF layer" : "CD-marked layer");
        kit::ScratchFolder folder;
        MakeDvd9(folder, layer, LayerOneFiles(), 1000, "-R");
        const tools::Tree edited = RunAllSteps(plugin, folder);
        ExpectRebuiltLayer(folder.File("NEW-GAMEL1.ISO"), edited, layer == Layer::Udf);
        EXPECT_TRUE(tools::XorrisoTree(folder.File("NEW-GAMEL1.ISO"), folder.Path() + "xorriso/") == edited);
    }
}

TEST_F(Dvd9L1, LayerOneBeyondFourGiB)
{
    const std::uint32_t layerOneStart = (1u << 21) + 64;
    MakeDvd9(dir, Layer::Udf, LayerOneFiles(), layerOneStart);
    const auto listed = [&] {
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "GAME.ISO").message, "");
        return ReadList(dir.File("GAME.ISO-LSN1.TXT"), 3);
    }();
    ASSERT_FALSE(listed.empty());
    for (const LbaListEntry& entry : listed) {
        EXPECT_GT(entry.startLba, layerOneStart);
        EXPECT_LT(entry.lbaPos, 1u << 20) << "positions count from layer 1";
    }
    const tools::Tree edited = RunAllSteps(plugin, dir);
    ExpectRebuiltLayer(dir.File("NEW-GAMEL1.ISO"), edited, true);
    EXPECT_LT(dir.Read("NEW-GAMEL1.ISO").size(), 1u << 20) << "the rebuilt layer is compact";
}

TEST_F(Dvd9L1, ClosesTheLayerWithAnAnchor)
{
    // Volume size 900 on a layer of 1000 sectors: an anchor in sector 1000,
    // and the volume size counts it; a second run changes nothing.
    MakeDvd9(dir, Layer::Udf, LayerOneFiles(), 1000);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.ISO").failed);
    // The relink list's starts count from layer 1 in the rebuilt layer.
    std::string relink;
    for (LbaListEntry entry : ReadList(dir.File("GAME.ISO-LSN1.TXT"), 3)) {
        entry.startLba -= 1000;
        relink += FormatLbaListLine(entry, 3);
    }
    dir.Write("GAME.ISO-relink-LSN1.TXT", relink);
    std::string layer = dir.Read("L1.ISO");
    layer.resize(1000 * 2048, '\0');
    layer.replace(32848, 8, kit::FixtureBytes().U32LE(900).U32BE(900).Bytes());
    dir.Write("NEW-GAMEL1.ISO", layer);
    for (int run = 0; run < 2; ++run) {
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.ISO");
        ASSERT_FALSE(result.failed) << result.message;
        const std::string after = dir.Read("NEW-GAMEL1.ISO");
        ASSERT_EQ(after.size(), 1001u * 2048) << "run " << run;
        EXPECT_EQ(kit::LoadU32LE(after, 32848), 1001u);
        EXPECT_EQ(after.substr(32852, 4), kit::FixtureBytes().U32BE(1001).Bytes());
        EXPECT_EQ(udfcheck::CheckedTag(after, 1000 * 2048), 2);
        EXPECT_EQ(kit::LoadU32LE(after, 1000 * 2048 + 12), 1000u);
    }
}
