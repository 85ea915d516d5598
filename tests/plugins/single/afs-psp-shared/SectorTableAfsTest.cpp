// What afs-psp and afs-psp-text share (one source builds both): the pair
// table, its closing pair, the sector patch and the failures. Each runs
// against both deliverables; the rows hold what differs.
#include "SectorTableAfsFixture.h"

#include "FixtureBytes.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"
#include "SectorRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using afsfixture::kSector;
using afsfixture::MakeSectorTableAfs;

// Every fixture entry here is filled with 'D' bytes: the text variant lists
// it as plain data with the u32 at +4 in column 4.
const std::string kPlain(100, 'D');

struct Variant {
    const char* deliverable;
    const char* fileId;
    std::vector<std::string> trailer;
    const char* listSuffix;
    std::string (*line)(std::uint32_t start, std::uint32_t size, std::uint32_t pos, unsigned index);
};

std::string SoundLine(std::uint32_t start, std::uint32_t size, std::uint32_t pos, unsigned index)
{
    char line[80];
    std::snprintf(line, sizeof line, "%08X|%08X|%08X|File%04u.at3\r\n", start, size, pos, index);
    return line;
}

std::string TextLine(std::uint32_t start, std::uint32_t size, std::uint32_t pos, unsigned index)
{
    char line[96];
    std::snprintf(line, sizeof line, "%08X|%08X|%08X|44444444|00000000|File%06u.dat\r\n", start, size, pos, index);
    return line;
}

const Variant kVariants[] = {
    {"afs-psp", "psp Generic *.AFS", {"", "", "", "No Header", "", "", ""}, "-LBA.TXT", SoundLine},
    {"afs-psp-text",
     "psp Generic text  *.AFS",
     {"9", "MODE3", "ZENB", "No Header", "-LIB.TXT", ".afs", ".afs"},
     "-LIB.TXT",
     TextLine},
};

class SectorTableAfs : public ::testing::TestWithParam<Variant> {
protected:
    const Variant& variant = GetParam();
    kit::PluginUnderTest plugin{kit::PluginPath(variant.deliverable)};
    kit::ScratchFolder dir;

    std::string List() const { return std::string("GAME.AFS") + variant.listSuffix; }
    std::string Relink() const { return std::string("GAME.AFS-relink") + variant.listSuffix; }

    // (16, 3), (19, 1), closed, and one more pair behind the closing one.
    std::string TwoEntries() const
    {
        return MakeSectorTableAfs({{16, 3, kPlain}, {19, 1, kPlain}}, {{30, 1}});
    }
};

// Keeps failure output to the deliverable's name.
void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.deliverable;
}

std::string VariantName(const ::testing::TestParamInfo<Variant>& info)
{
    std::string name = info.param.deliverable;
    std::erase(name, '-');
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothDeliverables, SectorTableAfs, ::testing::ValuesIn(kVariants), VariantName);

TEST_P(SectorTableAfs, ExportValues)
{
    EXPECT_EQ(plugin.FileId(), variant.fileId);
    EXPECT_EQ(kit::ReadableFilter(plugin.Open1()), "AFS File(*.AFS)|*.AFS|All files (*.*)|*.*|");
    EXPECT_EQ(plugin.Padding(), 2048);
    EXPECT_EQ(plugin.OpenCheck(), 1);
    EXPECT_FALSE(plugin.HasExport("OnOpen2"));
    EXPECT_EQ(plugin.TrailerFields(), variant.trailer);
}

TEST_P(SectorTableAfs, ListsThePairsBeforeTheClosingOne)
{
    dir.Write("GAME.AFS", TwoEntries());
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.AFS");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read(List()), variant.line(16 * kSector, 3 * kSector, 0, 0) +
                                    variant.line(19 * kSector, 1 * kSector, 8, 1));
    EXPECT_EQ(dir.Read("GAME.AFS.tqx"), std::string("\x00\x80\x00\x00TarqTarq\x00\x98\x00\x00TarqTarq", 24));
}

TEST_P(SectorTableAfs, ClosingPairFirstListsNothing)
{
    dir.Write("GAME.AFS", MakeSectorTableAfs({}, {{16, 1}}));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.AFS");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read(List()), "");
    EXPECT_EQ(dir.Read("GAME.AFS.tqx"), "");
}

TEST_P(SectorTableAfs, RebuildWritesWholeSectorsRoundedUp)
{
    const std::string original = TwoEntries();
    dir.Write("GAME.AFS", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.AFS").failed);
    const struct {
        std::uint32_t size, sectors;
    } cases[] = {{3 * kSector, 3}, {0, 0}, {1, 1}, {kSector, 1}, {kSector + 1, 2}, {0xFFFFFFFF, 0x200000}};
    for (const auto& c : cases) {
        dir.Write("NEW-GAME.AFS", original);
        dir.Write(Relink(), variant.line(16 * kSector, 3 * kSector, 0, 0) + variant.line(20 * kSector, c.size, 8, 1));
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.AFS");
        ASSERT_FALSE(result.failed) << result.message;
        const std::string expected =
            kit::FixtureBytes().Raw(original).At(8).U32LE(20).U32LE(c.sectors).Bytes();
        EXPECT_TRUE(dir.Read("NEW-GAME.AFS") == expected) << "size " << c.size << ": only the second pair changes";
    }
}

TEST_P(SectorTableAfs, RebuildRefusesWhatThePairCannotHold)
{
    const std::string original = TwoEntries();
    dir.Write("GAME.AFS", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.AFS").failed);
    const std::string good = variant.line(16 * kSector, 3 * kSector, 0, 0);
    const struct {
        std::string relink, expected;
    } cases[] = {
        {good + variant.line(20 * kSector + 1, kSector, 8, 1),
         "Code 408s - Error!!! the start 0000A001 of line 2 of " + dir.File(Relink()) +
             " is not a multiple of 2048 bytes; rebuild the big file with this plug-in so every entry starts on one"},
        {good + variant.line(20 * kSector, kSector, static_cast<std::uint32_t>(original.size()) - 4, 1),
         "Code 402p - Error!!! the position"},
    };
    for (const auto& c : cases) {
        dir.Write("NEW-GAME.AFS", original);
        dir.Write(Relink(), c.relink);
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.AFS");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.substr(0, c.expected.size()), c.expected);
        EXPECT_TRUE(dir.Read("NEW-GAME.AFS") == original) << "nothing is written before every line is checked";
    }
}

TEST_P(SectorTableAfs, Failures)
{
    dir.Write("GAME.AFS", TwoEntries());
    // A name the folder takes, but not with the list's suffix and temporary ending.
    const std::string longName(245, 'A');
    dir.Write(longName, TwoEntries());
    const struct {
        bool extract;
        std::string bigName, expected;
    } cases[] = {
        {true, "", "Code 100a - Error No BigFile Selected "},
        {true, "MISSING.AFS", "Code 101 - Error Opening " + dir.File("MISSING.AFS")},
        {true, longName, "Code 102 - Error Opening " + dir.File(longName + variant.listSuffix)},
        {false, "", "Code 400a - Error No BigFile Selected "},
        {false, "GAME.AFS", "Code 401 - Error Opening " + dir.File("NEW-GAME.AFS")},
    };
    for (const auto& c : cases) {
        const auto result =
            c.extract ? plugin.ExtractLba(dir.Path(), c.bigName) : plugin.RebuildLba(dir.Path(), c.bigName);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
    }
    dir.Write("NEW-GAME.AFS", TwoEntries());
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.AFS").message, "Code 402 - Error Opening " + dir.File(Relink()));
    dir.Write(Relink(), "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.AFS").message,
              "Code 404- Error Opening " + dir.File("GAME.AFS.tqx"));
}

TEST_P(SectorTableAfs, HostileTablesEndInAnError)
{
    const std::string valid = TwoEntries();
    const struct {
        std::string bytes, detail;
    } cases[] = {
        {"", "the sector table has no closing pair"},
        {valid.substr(0, 4), "the sector table has no closing pair"},
        {valid.substr(0, 16), "the sector table has no closing pair"},
        {valid.substr(0, 18), "the sector table has no closing pair"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.AFS", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.AFS");
        EXPECT_TRUE(result.failed);
        const std::string prefix = "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.AFS") + ": ";
        EXPECT_EQ(result.message.substr(0, prefix.size()), prefix);
        EXPECT_NE(result.message.find(c.detail), std::string::npos) << result.message;
        EXPECT_FALSE(dir.Exists("BAD.AFS" + std::string(variant.listSuffix)));
    }

    // Sectors whose bytes a 32-bit list column cannot hold.
    const struct {
        std::string bytes, what;
    } beyond[] = {
        {kit::FixtureBytes().U32LE(0x200000).U32LE(0).U32LE(0).U32LE(0).Bytes(), "start"},
        {kit::FixtureBytes().U32LE(16).U32LE(0x200000).U32LE(0).U32LE(0).Bytes(), "size"},
    };
    for (const auto& c : beyond) {
        dir.Write("BAD.AFS", c.bytes);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "BAD.AFS").message,
                  "Code 101o - Error!!! the " + c.what + " of entry 0 of " + dir.File("BAD.AFS") +
                      ", 2097152 units of 2048 bytes, lies beyond the 4 GiB a list can hold; the table is damaged or "
                      "not of this format");
        EXPECT_FALSE(dir.Exists("BAD.AFS" + std::string(variant.listSuffix)));
    }
}

// The first entry grows by more than two sectors, so the later ones move,
// the empty one among them.
TEST_P(SectorTableAfs, RoundTripThroughTheFourSteps)
{
    dir.Write("GAME.AFS", MakeSectorTableAfs({{16, 3, std::string(3 * kSector, 'E')},
                                              {19, 1, kPlain},
                                              {20, 0, ""},
                                              {20, 2, std::string(kSector + 7, 'F')}}));
    const std::string problem = afsfixture::CheckSectorRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.AFS"}, [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
    const std::string rebuilt = dir.Read("NEW-GAME.AFS");
    EXPECT_GT(kit::LoadU32LE(rebuilt, 8), 19u) << "the second entry moved";
    EXPECT_TRUE(rebuilt.substr(std::size_t{kit::LoadU32LE(rebuilt, 8)} * kSector, kPlain.size()) == kPlain);
    EXPECT_TRUE(rebuilt.substr(std::size_t{kit::LoadU32LE(rebuilt, 24)} * kSector, kSector + 7) ==
                std::string(kSector + 7, 'F'));
}
