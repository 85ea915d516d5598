// Every error path of dvd9l1iso-ps2, and damaged layers, which must end in a
// "Code ..." message, never a crash, a hang or a huge allocation.
#include "Dvd9L1Support.h"

#include <gtest/gtest.h>

namespace {

using namespace dvd9;
using fixture::DiscFile;
using fixture::DiscMarker;
using fixture::MakePs2DiscImage;

} // namespace

TEST_F(Dvd9L1, ListingFailures)
{
    // A single-layer image: its volume size covers the whole file.
    dir.Write("SINGLE.ISO", MakePs2DiscImage(kNestedFiles, {}));
    dir.Write("TINY.ISO", "DVD");
    dir.Write("SMALL.ISO", Patched(MakePs2DiscImage(kNestedFiles, {}), 32848, Both32(3)));
    const struct {
        std::string name, expected;
    } cases[] = {
        {"", "Code 100a - Error No BigFile Selected "},
        {"MISSING.ISO", "Code 101e - Error Opening " + dir.File("MISSING.ISO")},
        {"SINGLE.ISO", "Code 1101a - invalid dvd9 layer1 file header " + dir.File("SINGLE.ISO")},
        {"TINY.ISO", "Code 1101a - invalid dvd9 layer1 file header " + dir.File("TINY.ISO")},
        {"SMALL.ISO", "Code 1101a - invalid dvd9 layer1 file header " + dir.File("SMALL.ISO")},
    };
    for (const auto& c : cases) {
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
        EXPECT_FALSE(dir.Exists(c.name + "-LSN1.TXT")) << "no list for a refused image";
    }
}

TEST_F(Dvd9L1, AHeadLongerThanLayerZeroIsRefused)
{
    // Layer 1 from sector 18: its head (tables and directories) reaches past
    // 18, which the program's sort of the index could not keep apart from L1.
    fixture::DiscLayout layout;
    const std::string one = MakePs2DiscImage(kNestedFiles, {}, &layout);
    ASSERT_GT(layout.headerSectors, 18u);
    dvd9fixture::WriteDvd9Image(dir.File("GAME.ISO"), MakePs2DiscImage(kNestedFiles, {}).substr(0, 18 * 2048), one, 18);
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.ISO");
    EXPECT_EQ(result.message.rfind("Code 1101l - Error!!! layer 1 of " + dir.File("GAME.ISO"), 0), 0u) << result.message;
}

TEST_F(Dvd9L1, DataOfAHiddenFileIsRefused)
{
    std::vector<DiscFile> files = kNestedFiles;
    files.push_back({"DATA\\HIDDEN.DAT;1", Pattern(10, 4), 0x01});
    dvd9fixture::WriteDvd9Image(dir.File("GAME.ISO"), LayerZeroImage(dir), MakePs2DiscImage(files, {}), 1000);
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.ISO");
    EXPECT_EQ(result.message.rfind("Code 1101m - Error!!! layer 1 of " + dir.File("GAME.ISO") + " cannot be rebuilt: ", 0),
              0u)
        << result.message;
}

TEST_F(Dvd9L1, DamagedLayersEndInAnError)
{
    fixture::DiscLayout layout;
    const std::string one = MakePs2DiscImage(kNestedFiles, {}, &layout);
    const std::size_t data = layout.directoryExtent.at("DATA") * 2048;
    const std::size_t record = layout.recordOffset.at("DATA\\B.DAT;1");
    const struct {
        const char* label;
        std::string layer;
    } cases[] = {
        {"a directory loop", Patched(one, data + 68 + 2, Both32(layout.directoryExtent.at("DATA")))},
        {"a file past the end", Patched(one, record + 2, Both32(0x00FFFFFF))},
        {"a path table past the end", Patched(one, 16 * 2048 + 140, kit::FixtureBytes().U32LE(0x7FFFFFF0).Bytes())},
        {"cut inside the directories", one.substr(0, data + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dvd9fixture::WriteDvd9Image(dir.File("BAD.ISO"), LayerZeroImage(dir), c.layer, 1000);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.ISO");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.ISO"), 0), 0u)
            << result.message;
    }
}

TEST_F(Dvd9L1, ShrinkerFailuresLeaveTheLayerAsItWas)
{
    const std::string one = MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::Dvd});
    dvd9fixture::WriteDvd9Image(dir.File("GAME.ISO"), LayerZeroImage(dir), one, 1000);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.ISO").message, "Code 401 - Error Opening " + dir.File("NEW-GAMEL1.ISO"));
    dir.Write("NEW-GAMEL1.ISO", one);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.ISO").message,
              "Code 402 - Error Opening " + dir.File("GAME.ISO-relink-LSN1.TXT"));
    dir.Write("GAME.ISO-relink-LSN1.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.ISO").message, "Code 404- Error Opening " + dir.File("GAMEL1.ISO.tqx"));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.ISO").failed);
    const std::string unmarked = Patched(one, 36864, "xxx");
    dir.Write("NEW-GAMEL1.ISO", unmarked);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.ISO").message, "Code 4049 - invalid file header " + dir.File("NEW-GAMEL1.ISO"));
    EXPECT_TRUE(dir.Read("NEW-GAMEL1.ISO") == unmarked);

    // A line whose position is no file's record: nothing is written.
    dir.Write("NEW-GAMEL1.ISO", one);
    LbaListEntry line = ReadList(dir.File("GAME.ISO-LSN1.TXT"), 3).front();
    line.lbaPos += 1;
    dir.Write("GAME.ISO-relink-LSN1.TXT", FormatLbaListLine(line, 3));
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.ISO");
    EXPECT_EQ(result.message.rfind("Code 4005 - Error!!! line 1 of ", 0), 0u) << result.message;
    EXPECT_TRUE(dir.Read("NEW-GAMEL1.ISO") == one);
}
