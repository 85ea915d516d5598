// The compression tools' decisions without a window: what a drop offers,
// the level list, the row texts, and which core each command runs on which
// files.
#include "ToolCommands.h"

#include "ImageTestSupport.h"
#include "WholeFileZlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = ToolCommand;

struct DropCase {
    const char* name;
    bool known;
    const char* output;
    std::vector<ToolCommand> commands;
    bool level;
};

TEST(ToolCommands, ADropOffersTheCommandsOfItsExtensionInAnyCase)
{
    const DropCase cases[] = {
        {"game.iso", true, "game.cso", {C::Iso2Cso, C::Iso2Dax}, true},
        {"GAME.ISO", true, "GAME.cso", {C::Iso2Cso, C::Iso2Dax}, true},
        {"game.cso", true, "game.iso", {C::Cso2Iso}, false},
        {"data.zcf", true, "data.zdf", {C::Zcf2Zdf}, true},
        {"data.zdf", true, "data.zcf", {C::Zdf2Zcf}, true},
        {"game.Dax", true, "game.iso", {C::Dax2Iso}, false},
        {"pack.zlf", true, "pack.zcf", {C::ExtractFile, C::AppendFile}, false},
        {"my.game.v2.iso", true, "my.game.v2.cso", {C::Iso2Cso, C::Iso2Dax}, true},
        {"notes.txt", false, "", {}, false},
        {"iso", false, "", {}, false},
        {"game.iso.bak", false, "", {}, false},
    };
    for (const DropCase& c : cases) {
        const DropOffer offer = OfferForDrop(c.name);
        EXPECT_EQ(offer.known, c.known) << c.name;
        EXPECT_EQ(offer.outputName, c.output) << c.name;
        EXPECT_EQ(offer.commands, c.commands) << c.name;
        EXPECT_EQ(offer.levelListEnabled, c.level) << c.name;
    }
    EXPECT_EQ(InvalidFormatText("notes.txt"), "invalid file format notes.txt");
}

TEST(ToolCommands, LevelItemsAndRowTexts)
{
    ASSERT_EQ(LevelListItems().size(), 10u);
    EXPECT_EQ(LevelListItems()[kInitialLevelItem], "9 Best Compression");
    const std::pair<int, int> levels[] = {{0, 1}, {4, 5}, {8, 9}, {9, -1}, {-1, -1}, {10, -1}};
    for (const auto& [item, level] : levels)
        EXPECT_EQ(LevelForItem(item), level) << item;

    EXPECT_EQ(SizeText(0), "0 bytes");
    EXPECT_EQ(SizeText(5000000000ull), "5000000000 bytes");
    EXPECT_EQ(DropRowTexts("game.iso", "game.cso", 83968),
              (std::vector<std::string>{"game.iso", "game.cso", "83968 bytes", "", ""}));

    ConversionResult extracted;
    extracted.outputLength = 4096;
    const ResultTexts texts = ResultTextsFor(extracted);
    EXPECT_EQ(texts.outputSize, "4096 bytes");
    EXPECT_EQ(texts.ratio, "");
}

ToolInputs Inputs(const kit::ScratchFolder& folder, const std::string& input, int levelItem = kInitialLevelItem)
{
    ToolInputs inputs;
    inputs.folder = folder.Path();
    inputs.inputName = input;
    inputs.outputName = OfferForDrop(input).outputName;
    inputs.levelItem = levelItem;
    return inputs;
}

TEST(ToolCommands, Iso2DaxWritesTheTitleWithDaxAtTheChosenLevel)
{
    kit::ScratchFolder folder;
    const std::string image = imagetest::PspImage(8192 * 5 + 1);
    folder.Write("game.iso", image);
    kit::RecordingFeedback feedback;
    Mode3HeaderStore store;

    const ToolInputs inputs = Inputs(folder, "game.iso", 0); // "1 Best Speed"
    EXPECT_EQ(OutputNameFor(C::Iso2Dax, inputs), "game.dax");
    EXPECT_EQ(OutputNameFor(C::Iso2Cso, inputs), "game.cso");
    ASSERT_TRUE(RunToolCommand(C::Iso2Dax, inputs, store, feedback).Succeeded());

    kit::RecordingFeedback direct;
    ASSERT_TRUE(ConvertIsoToDax(imagetest::Request(folder.File("game.iso"), folder.File("level1.dax"), 2, 1), direct)
                    .Succeeded());
    EXPECT_TRUE(folder.Read("game.dax") == folder.Read("level1.dax"));
    EXPECT_FALSE(folder.Exists("game.cso"));
}

TEST(ToolCommands, ZcfCommandsUseTheChosenModeBothWays)
{
    const ZcfMode modes[] = {ZcfMode::Zlib, ZcfMode::Raw, ZcfMode::Mode3};
    for (const ZcfMode mode : modes) {
        kit::ScratchFolder folder;
        const std::string data = zlibtest::MixedBytes(70000);
        folder.Write("data.zdf", data);
        kit::RecordingFeedback feedback;
        Mode3HeaderStore store;

        ToolInputs deflate = Inputs(folder, "data.zdf");
        deflate.mode = mode;
        const ConversionResult packed = RunToolCommand(C::Zdf2Zcf, deflate, store, feedback);
        ASSERT_TRUE(packed.Succeeded()) << static_cast<int>(mode);
        const std::string zcf = folder.Read("data.zcf");
        // Level 9: a zlib stream starts 78 DA; a raw one has no header.
        EXPECT_EQ(zcf.substr(0, 2) == "\x78\xDA", mode == ZcfMode::Zlib) << static_cast<int>(mode);

        folder.Write("data.zdf", "");
        ToolInputs inflate = Inputs(folder, "data.zcf");
        inflate.mode = mode;
        ASSERT_TRUE(RunToolCommand(C::Zcf2Zdf, inflate, store, feedback).Succeeded()) << static_cast<int>(mode);
        EXPECT_TRUE(folder.Read("data.zdf") == data) << static_cast<int>(mode);
    }
}

TEST(ToolCommands, ZlfCommandsTakeTheZcfNamedAfterTheDroppedZlf)
{
    kit::ScratchFolder folder;
    const std::string first(4096, 'A');
    folder.Write("pack.zlf", first);
    // The default level writes 78 9C, which the end scan looks for.
    folder.Write("entry.zdf", zlibtest::MixedBytes(5000));
    kit::RecordingFeedback feedback;
    Mode3HeaderStore store;
    ToolInputs deflate = Inputs(folder, "entry.zdf", 9);
    deflate.outputName = "pack.zcf";
    ASSERT_TRUE(RunToolCommand(C::Zdf2Zcf, deflate, store, feedback).Succeeded());

    ToolInputs zlf = Inputs(folder, "pack.zlf");
    ASSERT_EQ(zlf.outputName, "pack.zcf");
    zlf.zlfEnd = ZlfEnd::Eof;
    const ConversionResult appended = RunToolCommand(C::AppendFile, zlf, store, feedback);
    ASSERT_TRUE(appended.Succeeded());
    const std::string padded = folder.Read("pack.zcf");
    EXPECT_EQ(padded.size() % 2048, 0u);
    EXPECT_EQ(appended.outputLength, padded.size());
    EXPECT_TRUE(folder.Read("pack.zlf") == first + padded);

    folder.Write("pack.zcf", "");
    const ConversionResult extracted = RunToolCommand(C::ExtractFile, zlf, store, feedback);
    ASSERT_TRUE(extracted.Succeeded());
    EXPECT_TRUE(folder.Read("pack.zcf") == padded);
    EXPECT_EQ(ResultTextsFor(extracted).ratio, "");
}

} // namespace
