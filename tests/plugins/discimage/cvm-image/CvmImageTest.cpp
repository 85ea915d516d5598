// cvm-image: its constants, tool-made images behind a CVM header listed as
// isoinfo finds them (sectors + 3), the lines of the format on an image made
// in code, the patch of the directory records, and the four steps with files
// grown and shrunk.
#include "CvmFixture.h"
#include "Dvd5IsoSupport.h"

#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using dvd5::Pattern;
using dvd5::ReadList;
using fixture::DiscFile;
using fixture::MakePs2DiscImage;

class Cvm : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("cvm-image")};
    kit::ScratchFolder dir;
};

// xorriso or genisoimage without Joliet (image sector 17 is the terminator).
std::string ToolCvm(const kit::ScratchFolder& folder, const std::string& tool, const tools::Tree& files)
{
    const std::string source = folder.Path() + "source/", iso = folder.Path() + "inner.iso";
    tools::WriteTree(source, files);
    tools::MakeImage(tool, "-sysid PLAYSTATION", source, iso);
    std::filesystem::remove_all(source);
    return folder.Write("GAME.CVM", cvmfixture::MakeCvm(kit::ReadFile(iso)));
}

// The ISO image inside a CVM, as a file isoinfo can read.
std::string InnerImage(const kit::ScratchFolder& folder, const std::string& cvm)
{
    return folder.Write("inner.iso", kit::ReadFile(cvm).substr(cvmfixture::kHeaderBytes));
}

void EditFolder(const std::string& folder)
{
    kit::WriteFile(folder + "MODULES/IOPRP.IMG", kit::ReadFile(folder + "MODULES/IOPRP.IMG") + Pattern(20000, 9));
    kit::WriteFile(folder + "MOVIE/BIG.PSS", Pattern(100, 10));
}

} // namespace

TEST_F(Cvm, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 CVM  *.CVM",
                                .open1 = "CVM File(*.CVM)|*.CVM|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 1,
                                .trailer = {"", "", "", "CVM Header", "-LSN.TXT", ".cvm", ".cvm"}});
}

TEST_F(Cvm, ListsEveryFileThreeSectorsOnAndRoundTrips)
{
    tools::Tree files = dvd5::SourceFiles(false);
    for (const char* tool : {"xorriso", "genisoimage"}) {
        SCOPED_TRACE(tool);
        kit::ScratchFolder folder;
        const std::string cvm = ToolCvm(folder, tool, files);
        ASSERT_EQ(plugin.ExtractLba(folder.Path(), "GAME.CVM").message, "");
        const auto listed = ReadList(folder.File("GAME.CVM-LSN.TXT"), 3);
        const auto expected = tools::IsoinfoFiles(InnerImage(folder, cvm));
        ASSERT_EQ(listed.size(), expected.size());
        const std::string bytes = kit::ReadFile(cvm);
        for (const LbaListEntry& entry : listed) {
            const auto found = expected.find(dvd5::IsoinfoPath(entry.fileName));
            ASSERT_NE(found, expected.end()) << entry.fileName;
            EXPECT_EQ(entry.startLba, found->second.extent + 3) << entry.fileName;
            EXPECT_EQ(entry.fileSize, found->second.size) << entry.fileName;
            EXPECT_EQ(kit::LoadU32LE(bytes, entry.lbaPos), found->second.extent) << "LbaPos of " << entry.fileName;
        }
        EXPECT_EQ(kit::LoadU32LE(folder.Read("GAME.CVM.tqx"), 0), listed.front().startLba)
            << "the head: everything before the first file";

        const auto data = tools::DataInStartOrder(InnerImage(folder, cvm), files);
        tools::Tree edited;
        ASSERT_EQ(kit::CheckRoundTrip({plugin.Path(), folder.Path(), "GAME.CVM", "", data},
                                      [&](const std::string& extracted) {
                                          EXPECT_TRUE(tools::ReadTree(extracted) == files) << "Extract File";
                                          EditFolder(extracted);
                                          edited = tools::ReadTree(extracted);
                                      }),
                  "");
        const std::string rebuilt = folder.File("NEW-GAME.CVM");
        EXPECT_EQ(kit::ReadFile(rebuilt).substr(0, cvmfixture::kHeaderBytes), cvmfixture::ContainerHeader());
        const std::string inner = InnerImage(folder, rebuilt);
        for (const auto& [path, data] : edited)
            EXPECT_TRUE(tools::IsoinfoExtract(inner, "/" + path + ";1") == data) << path;
    }
}

TEST_F(Cvm, ListsTheLinesOfACvm)
{
    // SYSTEM.CNF;1 of 1024 bytes at image sector 23 lists at 0x1A; a hidden
    // file (without data, which a rebuild would lose) is not listed.
    fixture::DiscLayout layout;
    dir.Write("GAME.CVM", cvmfixture::MakeCvm(MakePs2DiscImage(
                              {{"SYSTEM.CNF;1", Pattern(1024, 1)}, {"HIDDEN.DAT;1", "", 0x01}},
                              {.firstDataSector = 23}, &layout)));
    ASSERT_EQ(plugin.ExtractLba(dir.Path(), "GAME.CVM").message, "");
    char line[64];
    std::snprintf(line, sizeof line, "0000001A|00000400|%08X|\\SYSTEM.CNF\r\n",
                  layout.recordOffset.at("SYSTEM.CNF;1") + 3 * 2048 + 2);
    EXPECT_EQ(dir.Read("GAME.CVM-LSN.TXT"), line);
    EXPECT_EQ(dir.Read("GAME.CVM-Filelist.txt"), "0000026 , \\SYSTEM.CNF\r\n");
    EXPECT_EQ(dir.Read("GAME.CVM.tqx"), kit::FixtureBytes().U32LE(26).Raw("TarqTarq").Bytes());
}

TEST_F(Cvm, PatchesTheRecordsAndNothingElse)
{
    const std::vector<DiscFile> files = {{"SYSTEM.CNF;1", Pattern(1024, 1)}, {"DATA\\B.DAT;1", Pattern(3000, 2)}};
    const std::string cvm = cvmfixture::MakeCvm(MakePs2DiscImage(files, {.firstDataSector = 23}));
    dir.Write("GAME.CVM", cvm);
    ASSERT_EQ(plugin.ExtractLba(dir.Path(), "GAME.CVM").message, "");
    const auto listed = ReadList(dir.File("GAME.CVM-LSN.TXT"), 3);
    ASSERT_EQ(listed.size(), 2u);
    LbaListEntry moved = listed.front();
    moved.startLba = 0x1A;
    moved.fileSize = 0x400;
    LbaListEntry second = listed.back();
    second.startLba += 5;

    // A blank line before another line is refused, and nothing is patched;
    // the end of the list ends the patching.
    dir.Write("NEW-GAME.CVM", cvm);
    dir.Write("GAME.CVM-relink-LSN.TXT", FormatLbaListLine(moved, 3) + "\r\n" + FormatLbaListLine(second, 3));
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.CVM").message.rfind("Code 402x - Error!!! line 2 of ", 0), 0u);
    ASSERT_TRUE(dir.Read("NEW-GAME.CVM") == cvm);
    dir.Write("GAME.CVM-relink-LSN.TXT", FormatLbaListLine(moved, 3));
    ASSERT_EQ(plugin.RebuildLba(dir.Path(), "GAME.CVM").message, "");
    const std::string rebuilt = dir.Read("NEW-GAME.CVM");
    ASSERT_EQ(rebuilt.size(), cvm.size()) << "the length stays";
    EXPECT_EQ(rebuilt.substr(moved.lbaPos, 16),
              std::string("\x17\0\0\0\0\0\0\x17\0\x04\0\0\0\0\x04\0", 16));
    EXPECT_TRUE(rebuilt.substr(0, moved.lbaPos) == cvm.substr(0, moved.lbaPos));
    EXPECT_TRUE(rebuilt.substr(moved.lbaPos + 16) == cvm.substr(moved.lbaPos + 16)) << "nothing else, not the volume size";
}
