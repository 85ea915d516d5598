// EXTRACTLBA of bdiso-ps3: its constants, the Joliet tree of tool-made images
// as isoinfo lists it, and the flags column, the names and the head on
// images made in code with a UDF metadata partition.
#include "BdIsoSupport.h"

#include "ListFile.h"
#include "PluginTestBase.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace bdiso;
using ps3fixture::MakePs3DiscImage;
using ps3fixture::Ps3File;
using kit::IndexWord;

} // namespace

TEST_F(BdIso, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS3 BD DVD ISO Shrinker v1.00 *.ISO",
                                .open1 = "ISO File(*.ISO)|*.ISO|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 1,
                                .trailer = {"", "", "PS3", "BD ISO", "-LSN.TXT", ".iso", ".iso"}});
    // The header tag's field holds a 4 behind the end of its text.
    const std::string module = kit::ReadFile(plugin.Path());
    const std::string headerTag = module.substr(module.size() - 112 + 48, 16);
    EXPECT_EQ(headerTag, std::string("BD ISO\0\0\0\0\0\0\x04\0\0\0", 16));
}

TEST_F(BdIso, ListsTheJolietTreeWhereIsoinfoFindsIt)
{
    for (const Mark mark : {Mark::Nero, Mark::PlayStation3}) {
        SCOPED_TRACE(mark == Mark::Nero ? "Nero" : "PlayStation3");
        kit::ScratchFolder folder;
        const std::string image = MakeToolImage(folder, mark, SourceFiles());
        const auto result = plugin.ExtractLba(folder.Path(), "GAME.ISO");
        ASSERT_FALSE(result.failed) << result.message;

        const auto listed = ReadList(folder.File("GAME.ISO-LSN.TXT"), 4);
        const auto expected = tools::IsoinfoFiles(image, true);
        ASSERT_EQ(listed.size(), expected.size());
        const std::string bytes = kit::ReadFile(image);
        std::string fileList;
        for (const LbaListEntry& entry : listed) {
            const auto found = expected.find(JolietPath(entry.fileName));
            ASSERT_NE(found, expected.end()) << entry.fileName;
            EXPECT_EQ(entry.startLba, found->second.extent) << entry.fileName;
            EXPECT_EQ(entry.fileSize, found->second.size) << entry.fileName;
            EXPECT_EQ(entry.fileId, 0u) << entry.fileName;
            EXPECT_EQ(kit::LoadU32LE(bytes, entry.lbaPos), entry.startLba) << "LbaPos of " << entry.fileName;
            EXPECT_EQ(bytes[entry.lbaPos + 31], '\0') << "a Joliet record: its name in UCS-2";
            char line[64];
            std::snprintf(line, sizeof line, "%07u , ", entry.startLba);
            fileList += line + entry.fileName + "\r\n";
        }
        EXPECT_EQ(folder.Read("GAME.ISO-Filelist.txt"), fileList);
        // genisoimage puts its directories behind the UDF entries: the head
        // keeps them, up to the first file.
        EXPECT_EQ(IndexWord(folder.Read("GAME.ISO.tqx"), 0), listed.front().startLba);
    }
}

TEST_F(BdIso, ExtractFileGivesBackEveryFile)
{
    MakeToolImage(dir, Mark::Nero, SourceFiles());
    kit::StepRunner steps(plugin.Path(), dir.Path(), "GAME.ISO");
    ASSERT_EQ(steps.ExtractLba().message.str(), "");
    ASSERT_EQ(steps.ExtractFile().message.str(), "");
    EXPECT_TRUE(tools::ReadTree(dir.File("@GAME.ISO/")) == SourceFiles());
}

TEST_F(BdIso, ListsTheLinesOfAPs3Disc)
{
    // MAIN.DAT;1 of 0x200 bytes at sector 0x12C; the head ends after the
    // last UDF file entry below it, wherever the first file starts.
    for (const std::uint32_t first : {300u, 310u}) {
        SCOPED_TRACE(first);
        ps3fixture::Ps3Layout layout;
        dir.Write("BD.ISO", MakePs3DiscImage({{"MAIN.DAT", {Pattern(0x200, 1)}}}, {.firstDataSector = first}, &layout));
        const auto result = plugin.ExtractLba(dir.Path(), "BD.ISO");
        ASSERT_FALSE(result.failed) << result.message;
        char line[80];
        std::snprintf(line, sizeof line, "%08X|00000200|%08X|00000000|\\MAIN.DAT\r\n", first,
                      layout.jolietRecord.at("MAIN.DAT").front() + 2);
        EXPECT_EQ(dir.Read("BD.ISO-LSN.TXT"), line);
        EXPECT_EQ(dir.Read("BD.ISO-Filelist.txt"), "0000" + std::to_string(first) + " , \\MAIN.DAT\r\n");
        EXPECT_EQ(dir.Read("BD.ISO.tqx"), kit::FixtureBytes().U32LE(layout.headerSectors).Raw("TarqTarq").Bytes());
    }
}

TEST_F(BdIso, TheFileEntryVersionFollowsTheImplementation)
{
    // Nero images carry version-2 entries; with "SCEI" no version-3 entry is
    // found and the head keeps everything before the first file.
    ps3fixture::Ps3Layout layout;
    std::string image = MakePs3DiscImage({{"MAIN.DAT", {Pattern(100, 1)}}},
                                         {.implementation = "Nero", .firstDataSector = 400}, &layout);
    dir.Write("NERO.ISO", image);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "NERO.ISO").failed);
    EXPECT_EQ(IndexWord(dir.Read("NERO.ISO.tqx"), 0), layout.headerSectors);

    image.replace(65926, 4, "SCEI");
    dir.Write("SCEI.ISO", image);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SCEI.ISO").failed);
    EXPECT_EQ(IndexWord(dir.Read("SCEI.ISO.tqx"), 0), 400u);
}

TEST_F(BdIso, MultiExtentFilesHiddenFilesAndNames)
{
    const std::vector<Ps3File> files = {
        {"DATA.PKG", {Pattern(2048, 1), Pattern(4096, 2), Pattern(10, 3)}},
        {"A.B.PKG", {Pattern(2048, 4), Pattern(10, 5)}},
        {"HIDDEN.DAT", {""}, 0x01},
        {"HIDPART.DAT", {"", ""}, 0x01},
        {"NODOT", {Pattern(2048, 9), Pattern(10, 10)}},
    };
    dir.Write("BD.ISO", MakePs3DiscImage(files, {}));
    const auto result = plugin.ExtractLba(dir.Path(), "BD.ISO");
    ASSERT_FALSE(result.failed) << result.message;
    std::vector<std::pair<std::string, std::uint32_t>> listed;
    for (const LbaListEntry& entry : ReadList(dir.File("BD.ISO-LSN.TXT"), 4))
        listed.emplace_back(entry.fileName, entry.fileId);
    // Hidden files and their parts (0x01, 0x81) are not listed (these hold
    // no data, which a rebuild would lose: BdIsoFailureTest); equal names
    // (the parts of a name without a dot) are told apart by the list writer.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"\\DATA0.PKG", 0x80}, {"\\DATA1.PKG", 0x80}, {"\\DATA2.PKG", 0}, {"\\A0.B0.PKG", 0x80},
        {"\\A1.B1.PKG", 0},    {"\\NODOT", 0x80},     {"\\NODOT~2", 0},
    };
    EXPECT_EQ(listed, expected);
}
