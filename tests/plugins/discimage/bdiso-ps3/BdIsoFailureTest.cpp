// Every error path of bdiso-ps3, and damaged or hostile images, which must
// end in a "Code ..." message, never a crash, a hang or a huge allocation.
#include "BdIsoSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace bdiso;
using ps3fixture::MakePs3DiscImage;
using ps3fixture::Ps3File;

const std::vector<Ps3File> kFiles = {
    {"PS3_DISC.SFB", {Pattern(40, 1)}},
    {"PS3_GAME\\PARAM.SFO", {Pattern(3000, 2)}},
    {"PS3_GAME\\USRDIR\\EBOOT.BIN", {Pattern(2048, 3)}},
};

} // namespace

TEST_F(BdIso, ListingFailures)
{
    std::string unmarked = MakePs3DiscImage(kFiles, {.playStation3 = false, .implementation = "ACME"});
    unmarked.replace(65737, 4, "osta");
    dir.Write("PLAIN.ISO", unmarked);
    dir.Write("TINY.ISO", "PS");
    const struct {
        std::string name, expected;
    } cases[] = {
        {"", "Code 100a2 - Error No BigFile Selected "},
        {"MISSING.ISO", "Code 101b2 - Error Opening " + dir.File("MISSING.ISO")},
        {"PLAIN.ISO", "Code 1101c2 - invalid file header " + dir.File("PLAIN.ISO")},
        {"TINY.ISO", "Code 1101c2 - invalid file header " + dir.File("TINY.ISO")},
    };
    for (const auto& c : cases) {
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
        EXPECT_FALSE(dir.Exists(c.name + "-LSN.TXT")) << "no list for a refused image";
    }
    // Each of the three marks alone is enough.
    for (const auto& [offset, mark] : {std::pair<std::size_t, std::string>{2052, "PlayStation3"},
                                       {65737, "OSTA Compressed Unicode"}, {65926, "SCEI"}, {65926, "Nero"}}) {
        dir.Write("MARK.ISO", Patched(unmarked, offset, mark));
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "MARK.ISO").message, "") << mark;
    }
}

TEST_F(BdIso, DamagedImagesEndInAnError)
{
    ps3fixture::Ps3Layout layout;
    const std::string image = MakePs3DiscImage(kFiles, {}, &layout);
    const std::size_t game = layout.jolietDirectory.at("PS3_GAME") * 2048;
    // The record of USRDIR inside PS3_GAME (after its own two records).
    const std::size_t usrdir = game + 34 + 34;
    const std::size_t param = layout.jolietRecord.at("PS3_GAME\\PARAM.SFO").front();
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a Joliet directory loop", Patched(image, usrdir + 2, Both32(layout.jolietDirectory.at("PS3_GAME")))},
        {"a file past the end", Patched(image, param + 2, Both32(0x00FFFFFF))},
        {"a file longer than the image", Patched(image, param + 10, Both32(0x7FFFFFFF))},
        {"a huge path table", Patched(image, 17 * 2048 + 132, Both32(0xFFFFFFF0))},
        {"no Joliet descriptor in sector 17", Patched(image, 17 * 2048, std::string(1, '\xFF'))},
        {"cut inside the directories", image.substr(0, game + 100)},
        {"cut behind the Joliet descriptor", image.substr(0, 36000)},
        {"a UDF metadata file past the end", Patched(image, 34 * 2048 + 446 + 40, Both32(0x00FFFFFF).substr(0, 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("BAD.ISO", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.ISO");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.ISO"), 0), 0u)
            << result.message;
    }
}

TEST_F(BdIso, DataOfAFileThatIsNotListedIsRefused)
{
    // A hidden file is not listed, so Rebuild File would not carry its data.
    std::vector<Ps3File> files = kFiles;
    files.push_back({"PS3_GAME\\HIDDEN.DAT", {Pattern(3000, 4)}, 0x01});
    dir.Write("HIDDEN.ISO", MakePs3DiscImage(files, {}));
    const auto result = plugin.ExtractLba(dir.Path(), "HIDDEN.ISO");
    EXPECT_EQ(result.message.rfind("Code 1101m2 - Error!!! " + dir.File("HIDDEN.ISO") + " cannot be rebuilt: a file of "
                                       "the ISO 9660 tree at sector ",
                                   0),
              0u)
        << result.message;
    EXPECT_FALSE(dir.Exists("HIDDEN.ISO-LSN.TXT"));
}

TEST_F(BdIso, UdfItCannotFollowIsRefused)
{
    // A sparable partition map: the UDF tree could not follow a rebuild.
    std::string image = MakePs3DiscImage(kFiles, {});
    image.replace(34 * 2048 + 446 + 5, 23, "*UDF Sparable Partition");
    ResealUdfTag(image, 34 * 2048);
    dir.Write("SPARABLE.ISO", image);
    const auto result = plugin.ExtractLba(dir.Path(), "SPARABLE.ISO");
    EXPECT_EQ(result.message.rfind("Code 1101k2 - Error!!! the UDF file system of " + dir.File("SPARABLE.ISO") +
                                       " cannot be kept up to date on rebuild: ",
                                   0),
              0u)
        << result.message;
}

TEST_F(BdIso, ShrinkerFailuresLeaveTheImageAsItWas)
{
    const std::string image = MakePs3DiscImage(kFiles, {});
    dir.Write("BD.ISO", image);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "BD.ISO").message, "Code 401 - Error Opening " + dir.File("NEW-BD.ISO"));
    const std::string unmarked = Patched(Patched(image, 2052, "xx"), 65737, "xx");
    dir.Write("NEW-BD.ISO", Patched(unmarked, 65926, "xx"));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "BD.ISO").message, "Code 402A - invalid file header " + dir.File("NEW-BD.ISO"));
    dir.Write("NEW-BD.ISO", image);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "BD.ISO").message,
              "Code 402 - Error Opening " + dir.File("BD.ISO-relink-LSN.TXT"));
    dir.Write("BD.ISO-relink-LSN.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "BD.ISO").message, "Code 404- Error Opening " + dir.File("BD.ISO.tqx"));

    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BD.ISO").failed);
    const auto listed = ReadList(dir.File("BD.ISO-LSN.TXT"), 4);
    LbaListEntry intoData = listed.back();
    intoData.lbaPos = intoData.startLba * 2048 + 4;
    dir.Write("BD.ISO-relink-LSN.TXT", FormatLbaListLine(listed.front(), 4) + FormatLbaListLine(intoData, 4));
    const auto result = plugin.RebuildLba(dir.Path(), "BD.ISO");
    EXPECT_EQ(result.message.rfind("Code 4005 - Error!!! line 2 of ", 0), 0u) << result.message;
    EXPECT_TRUE(dir.Read("NEW-BD.ISO") == image) << "nothing written";
}
