// EXTRACTLBA of dvd5iso-ps2: its constants, tool-made images listed as isoinfo
// lists them, the PS2 DVD layout with its UDF column, and the naming
// and ordering rules on images made in code.
#include "Dvd5IsoSupport.h"

#include "ListFile.h"
#include "PluginTestBase.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace dvd5;
using fixture::DiscFile;
using fixture::DiscMarker;
using fixture::MakePs2DiscImage;
using kit::IndexWord;

} // namespace

TEST_F(Dvd5Iso, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 CdDvd5 |PSP UMD ISO Shrinker v1.05 *.ISO",
                                .open1 = "ISO File(*.ISO)|*.ISO|All files (*.*)|*.*|",
                                .padding = 1,
                                .openCheck = 1,
                                .trailer = {"", "", "", "ISO Header", "-LSN.TXT", ".iso", ".iso"}});
}

// isoinfo serves as the independent reference: both sides must name the same files, with equal
// sectors and sizes. The list, the file list and the index are then checked against one another.
TEST_F(Dvd5Iso, ListsEveryFileWhereIsoinfoFindsIt)
{
    for (const Flavour& flavour : ToolFlavours()) {
        SCOPED_TRACE(flavour.label);
        const std::string image = MakeToolImage(dir, flavour, SourceFiles(true));
        const auto result = plugin.ExtractLba(dir.Path(), "GAME.ISO");
        ASSERT_FALSE(result.failed) << result.message;

        const auto listed = ReadList(dir.File("GAME.ISO-LSN.TXT"), 3);
        const auto expected = tools::IsoinfoFiles(image);
        ASSERT_EQ(listed.size(), expected.size());
        std::string fileList;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const LbaListEntry& entry = listed[i];
            const auto found = expected.find(IsoinfoPath(entry.fileName));
            ASSERT_NE(found, expected.end()) << entry.fileName;
            EXPECT_EQ(entry.startLba, found->second.extent) << entry.fileName;
            EXPECT_EQ(entry.fileSize, found->second.size) << entry.fileName;
            // The position column has to lead back to the start sector in the image, because
            // REBUILDLBA patches the record there.
            EXPECT_EQ(kit::LoadU32LE(kit::ReadFile(image), entry.lbaPos), entry.startLba) << "LbaPos of " << entry.fileName;
            if (i > 0) {
                EXPECT_LE(listed[i - 1].startLba, entry.startLba);
            }
            // The buffer holds only the number and separator; the name is appended as a string, so
            // its length does not matter here.
            char line[64];
            std::snprintf(line, sizeof line, "%07u , ", entry.startLba);
            fileList += line + entry.fileName + "\r\n";
        }
        EXPECT_EQ(dir.Read("GAME.ISO-Filelist.txt"), fileList);

        // Record 0 keeps the head: every directory of every tree and no word below it.
        const std::string index = dir.Read("GAME.ISO.tqx");
        // An index record takes 12 bytes: a 32-bit sector and the eight bytes "TarqTarq".
        ASSERT_EQ(index.size(), 12 * listed.size());
        const std::uint32_t head = IndexWord(index, 0);
        // Empty files are left out because they own no data, so their extent may lie below the
        // head.
        for (const auto& [path, file] : tools::IsoinfoFiles(image, flavour.joliet)) {
            if (file.size > 0) {
                EXPECT_GE(file.extent, head) << path;
            }
        }
        // Record 0 holds the head instead of the first file's start, so the loop begins at 1. A
        // start below the head is raised to it: with a head of 30, an empty file listed at sector
        // 0 is indexed at 30.
        for (std::size_t i = 1; i < listed.size(); ++i)
            EXPECT_EQ(IndexWord(index, i), std::max(listed[i].startLba, head));
    }
}

TEST_F(Dvd5Iso, ExtractFileGivesBackEveryFile)
{
    for (const Flavour& flavour : ToolFlavours()) {
        SCOPED_TRACE(flavour.label);
        kit::ScratchFolder folder;
        MakeToolImage(folder, flavour, SourceFiles(true));
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        tools::Tree expected;
        for (const auto& [path, bytes] : SourceFiles(true))
            expected[path.find('.') == std::string::npos ? path + "." : path] = bytes;  // ISO names of files without a dot
        EXPECT_TRUE(tools::ReadTree(folder.File("@GAME.ISO/")) == expected);
    }
}

TEST_F(Dvd5Iso, ListsTheLinesOfAPs2Cd)
{
    // SYSTEM.CNF;1 of 1024 bytes at sector 261 lists as \SYSTEM.CNF; the
    // head ends behind the last directory.
    fixture::DiscLayout layout;
    dir.Write("CD.ISO", MakePs2DiscImage({{"SYSTEM.CNF;1", Pattern(1024, 1)}}, {.firstDataSector = 261}, &layout));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "CD.ISO").failed);
    char line[64];
    // 261 is 0x105 and 1024 is 0x400. The third column is the record's offset plus 2, where its
    // start sector lies.
    std::snprintf(line, sizeof line, "00000105|00000400|%08X|\\SYSTEM.CNF\r\n", layout.recordOffset.at("SYSTEM.CNF;1") + 2);
    EXPECT_EQ(dir.Read("CD.ISO-LSN.TXT"), line);
    EXPECT_EQ(dir.Read("CD.ISO-Filelist.txt"), "0000261 , \\SYSTEM.CNF\r\n");
    // With a single file the index has only record 0, so it holds the head's length and sector 261
    // does not appear in it.
    EXPECT_EQ(dir.Read("CD.ISO.tqx"), kit::FixtureBytes().U32LE(layout.headerSectors).Raw("TarqTarq").Bytes());
    EXPECT_EQ(layout.headerSectors, layout.directoryExtent.at("") + 1u);
}

TEST_F(Dvd5Iso, ListsADvdImageWithItsUdfColumn)
{
    const std::vector<DiscFile> files = {
        {"SYSTEM.CNF;1", Pattern(40, 1)},
        {"DATA\\MOVIE.PSS;1", Pattern(3 * 2048 + 5, 2)},
        {"DATA\\EMPTY.BIN;1", ""},
        {"DATA\\VOICE\\V001.ADS;1", Pattern(2048, 3)},
    };
    fixture::DiscLayout layout;
    dir.Write("DVD.ISO", MakePs2DiscImage(files, {.marker = DiscMarker::Dvd}, &layout));
    const auto result = plugin.ExtractLba(dir.Path(), "DVD.ISO");
    ASSERT_FALSE(result.failed) << result.message;

    const auto listed = ReadList(dir.File("DVD.ISO-LSN.TXT"), 4);
    ASSERT_EQ(listed.size(), files.size());
    for (const LbaListEntry& entry : listed) {
        // The list drops the version and puts a backslash in front; undoing both gives the path
        // under which the layout keeps the file.
        std::string path = entry.fileName.substr(1) + ";1";
        SCOPED_TRACE(path);
        EXPECT_EQ(entry.startLba, layout.extent.at(path));
        EXPECT_EQ(entry.lbaPos, layout.recordOffset.at(path) + 2);
        // In a four-column list fileId carries the byte position of the extent descriptor, 308
        // bytes into the file entry. REBUILDLBA later writes the new length and block there.
        EXPECT_EQ(entry.fileId, layout.udfEntrySector.at(path) * 2048 + 308) << "the file entry's extent descriptor";
    }
    EXPECT_EQ(IndexWord(dir.Read("DVD.ISO.tqx"), 0), layout.headerSectors) << "the sector after the file entries";
}

TEST_F(Dvd5Iso, NamesAndFlagsAsThePs2Lists)
{
    // Parts of a multi-extent file carry 0x80; hidden files 0x01; 0x81, 0x04 and
    // directories are not listed.
    const std::vector<DiscFile> files = {
        {"A.B.C;1", Pattern(2048, 1), 0x80},
        {"A.B.C;1", Pattern(10, 2), 0x00},
        {"HIDDEN.DAT;1", Pattern(10, 3), 0x01},
        // Unlisted records hold no data: data no listed file holds is refused.
        {"PART.DAT;1", "", 0x81},
        {"PART.DAT;1", Pattern(10, 5), 0x01},
        {"ASSOC.DAT;1", "", 0x04},
        {"A;12", Pattern(10, 7)},
        {"NODOT;1", Pattern(2048, 8), 0x80},
        {"NODOT;1", Pattern(10, 9)},
        {"BGM.PSS;1", Pattern(2048, 10), 0x80},
        {"BGM.PSS;1", Pattern(2048, 11), 0x80},
        {"BGM.PSS;1", Pattern(5, 12)},
    };
    // Files are placed in the order given, so the names below can be compared in sequence.
    dir.Write("CD.ISO", MakePs2DiscImage(files, {}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "CD.ISO").failed);
    std::vector<std::string> names;
    for (const LbaListEntry& entry : ReadList(dir.File("CD.ISO-LSN.TXT"), 3))
        names.push_back(entry.fileName);
    // Equal names (the parts of a name without a dot) are told apart by the list writer.
    const std::vector<std::string> expected = {"\\A0.B0.C", "\\A1.B1.C", "\\HIDDEN.DAT", "\\PART.DAT", "\\A;12",
                                               "\\NODOT", "\\NODOT~2", "\\BGM0.PSS", "\\BGM1.PSS", "\\BGM2.PSS"};
    // A part's number goes in front of each dot, which turns A.B.C into A0.B0.C and A1.B1.C. The
    // last part is numbered too, although its flag is 0. Only version 1 is stripped, so A;12 keeps
    // its own. PART.DAT stays unnumbered since its 0x81 record is skipped and does not count as a
    // first part.
    EXPECT_EQ(names, expected);
}

TEST_F(Dvd5Iso, EqualStartsKeepTheOrderMetAndZeroLengthsSkipToTheNextSector)
{
    // Empty files share the next file's sector and keep the order they were
    // met in. Records go on behind a zero length in the directory's next
    // sector, also behind a sector that is all zeros.
    const std::vector<DiscFile> files = {
        {"DIR\\EMPTY2.DAT;1", ""},
        {"DIR\\EMPTY1.DAT;1", ""},
        {"DIR\\LAST.DAT;1", Pattern(10, 2), 0, 1},
        {"DIR\\AFTER.DAT;1", Pattern(10, 3), 0, 2},
    };
    // The last number in a row moves that record on by sectors: 1 starts it in the directory's
    // next sector, 2 leaves a whole sector of zeros in between. A reader that stopped at the first
    // zero length would lose LAST.DAT and AFTER.DAT.
    dir.Write("CD.ISO", MakePs2DiscImage(files, {}));
    const auto result = plugin.ExtractLba(dir.Path(), "CD.ISO");
    ASSERT_FALSE(result.failed) << result.message;
    std::vector<std::string> names;
    for (const LbaListEntry& entry : ReadList(dir.File("CD.ISO-LSN.TXT"), 3))
        names.push_back(entry.fileName);
    // EMPTY2 comes before EMPTY1 as in the directory, so equal starts must be sorted stably and
    // not by name.
    const std::vector<std::string> expected = {"\\DIR\\EMPTY2.DAT", "\\DIR\\EMPTY1.DAT", "\\DIR\\LAST.DAT",
                                               "\\DIR\\AFTER.DAT"};
    EXPECT_EQ(names, expected);
}

TEST_F(Dvd5Iso, KindBytesDecideTheColumns)
{
    const std::vector<DiscFile> files = {{"SYSTEM.CNF;1", Pattern(40, 1)}};
    const struct {
        std::string systemId;
        DiscMarker marker;
        int columns;
    } cases[] = {
        {"PLAYSTATION", DiscMarker::Cd, 3},
        {"PSP GAME", DiscMarker::Cd, 3},
        {"PLAYSTATION", DiscMarker::Dvd, 4},
        {"SONY", DiscMarker::Dvd, 4},   // no rule matches: a DVD image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemId);
        dir.Write("K.ISO", MakePs2DiscImage(files, {.systemId = c.systemId, .marker = c.marker}));
        const auto result = plugin.ExtractLba(dir.Path(), "K.ISO");
        ASSERT_FALSE(result.failed) << result.message;
        const std::string line = dir.Read("K.ISO-LSN.TXT");
        // The image holds one file and so gives one line. Start, size, position and name need
        // three bars; the UDF column adds a fourth.
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), c.columns) << line;
    }
}
