// REBUILDLBA of bdiso-ps3: the four steps with files grown and shrunk, after
// which the primary tree, the Joliet tree and UDF (with its metadata
// partition and mirror) all find the edited files; the patch itself and the
// image's end.
#include "BdIsoSupport.h"

#include "RoundTrip.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace bdiso;
using ps3fixture::MakePs3DiscImage;
using ps3fixture::Ps3File;

// The volume space size sits at offset 80 of a volume descriptor in both byte orders; this reads
// the little-endian half. Sector 16 holds the primary descriptor, 17 the Joliet one.
std::uint32_t VolumeSize(const std::string& image, std::size_t sector)
{
    return kit::LoadU32LE(image, sector * 2048 + 80);
}

// Joliet names keep ";1" on images made in code, as on PS3 discs; genisoimage drops it.
void ExpectIsoTreesSee(const std::string& image, const tools::Tree& expected, const std::string& jolietVersion = "")
{
    // Each file is fetched by its path through isoinfo, once per tree, so a record that still has
    // an old start or size shows up as wrong data. The primary names carry ";1" for both kinds of
    // image; only the Joliet suffix varies.
    for (const auto& [path, data] : expected) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(tools::IsoinfoExtract(image, "/" + path + ";1") == data) << "ISO 9660";
        EXPECT_TRUE(tools::IsoinfoExtract(image, "/" + path + jolietVersion, true) == data) << "Joliet";
    }
}

// The size in both descriptors has to agree with the real file length. Tag identifier 2 is a UDF
// anchor, and the tag's location field at offset 12 must name the sector it lies in, so an anchor
// copied from elsewhere unchanged would fail here.
void ExpectTheEnd(const std::string& bytes)
{
    const std::uint64_t sectors = bytes.size() / 2048;
    EXPECT_EQ(bytes.size() % 2048, 0u);
    EXPECT_EQ(VolumeSize(bytes, 16), sectors);
    EXPECT_EQ(VolumeSize(bytes, 17), sectors) << "the Joliet descriptor's copy";
    EXPECT_EQ(udfcheck::CheckedTag(bytes, (sectors - 1) * 2048), 2) << "an anchor in the last sector";
    EXPECT_EQ(kit::LoadU32LE(bytes, (sectors - 1) * 2048 + 12), sectors - 1);
}

// The sizes are chosen to cross sector borders both ways: EBOOT.BIN goes from 5000 to 25000 bytes
// (3 to 13 sectors), B.DAT from 6161 to 100 (4 to 1) and PS3_DISC.SFB from 1024 to 3000 (1 to 2).
// A.DAT and PARAM.SFO keep their data, which must survive any move.
void EditFolder(const std::string& folder)
{
    kit::WriteFile(folder + "PS3_GAME/USRDIR/EBOOT.BIN", kit::ReadFile(folder + "PS3_GAME/USRDIR/EBOOT.BIN") + Pattern(20000, 9));
    kit::WriteFile(folder + "PS3_GAME/USRDIR/DATA/B.DAT", Pattern(100, 10));
    kit::WriteFile(folder + "PS3_DISC.SFB", Pattern(3000, 11));
}

// The same files as in the tool-made images, one extent each. The image builder splits folders at
// '\', so a path left with '/' would become one long name in the root.
std::vector<Ps3File> FixtureFiles()
{
    std::vector<Ps3File> files;
    for (const auto& [path, data] : SourceFiles()) {
        std::string name = path;
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back({name, {data}});
    }
    return files;
}

} // namespace

TEST_F(BdIso, EveryTreeFollowsGrownAndShrunkFilesOfToolImages)
{
    // The two marks bring different UDF file entry versions, so both are taken through the whole
    // round trip.
    for (const Mark mark : {Mark::Nero, Mark::PlayStation3}) {
        SCOPED_TRACE(mark == Mark::Nero ? "Nero" : "PlayStation3");
        kit::ScratchFolder folder;
        const std::string image = MakeToolImage(folder, mark, SourceFiles());
        const auto data = tools::DataInStartOrder(image, SourceFiles());
        tools::Tree edited;
        ASSERT_EQ(kit::CheckRoundTrip({plugin.Path(), folder.Path(), "GAME.ISO", "", data},
                                      [&](const std::string& extracted) {
                                          EditFolder(extracted);
                                          // Read back after the edit, so the expected tree holds
                                          // the untouched files as well as the changed ones.
                                          edited = tools::ReadTree(extracted);
                                      }),
                  "");
        const std::string rebuilt = folder.File("NEW-GAME.ISO");
        ExpectIsoTreesSee(rebuilt, edited);
        const std::string bytes = kit::ReadFile(rebuilt);
        const auto udf = udfcheck::ReadUdfFiles(bytes);
        for (const auto& [path, data] : edited) {
            ASSERT_NE(udf.find(path), udf.end()) << path;
            EXPECT_TRUE(udfcheck::UdfData(bytes, udf.at(path)) == data) << "UDF " << path;
        }
        ExpectTheEnd(bytes);
    }
}

TEST_F(BdIso, RockRidgeAndFilesThatSharedAnExtentFollowInEveryTree)
{
    // Empty files and a hard-link pair share extents in every tree; edited
    // apart, each record follows its own file. The Rock Ridge continuation
    // area behind the directories stays where its records point.
    if (!tools::Installed("genisoimage") || !tools::Installed("xorriso"))
        GTEST_SKIP() << "genisoimage or xorriso is not installed";
    // SourceFiles has no file that shares an extent, so the empty files and the linked pair are
    // added here. LINKB.BIN is left out of this tree, because MakeToolImage creates it as a hard
    // link to LINKA.BIN.
    tools::Tree files = SourceFiles();
    files["PS3_GAME/EMPTY1"] = "";
    files["PS3_GAME/EMPTY2"] = "";
    files["PS3_GAME/LINKA.BIN"] = Pattern(3000, 30);
    MakeToolImage(dir, Mark::PlayStation3, files, "GAME.ISO", "-R", {{"PS3_GAME/LINKA.BIN", "PS3_GAME/LINKB.BIN"}});
    kit::StepRunner steps(plugin.Path(), dir.Path(), "GAME.ISO");
    ASSERT_EQ(steps.ExtractLba().message.str(), "");
    ASSERT_EQ(steps.ExtractFile().message.str(), "");
    // Only one file of each pair changes: LINKA.BIN keeps its 3000 bytes while LINKB.BIN gets
    // 2500, and EMPTY2 stays empty while EMPTY1 gets 5000. Records still tied together would give
    // one of them its partner's data or size.
    tools::Tree expected = files;
    expected["PS3_GAME/LINKB.BIN"] = Pattern(2500, 31);
    expected["PS3_GAME/EMPTY1"] = Pattern(5000, 32);
    // The edits must come after ExtractFile has filled the folder and before RebuildFile reads it.
    for (const char* edited : {"PS3_GAME/LINKB.BIN", "PS3_GAME/EMPTY1"})
        kit::WriteFile(dir.File("@GAME.ISO/") + edited, expected.at(edited));
    ASSERT_EQ(steps.RebuildFile().message.str(), "");
    ASSERT_EQ(steps.RebuildLba().message.str(), "");

    const std::string rebuilt = dir.File("NEW-GAME.ISO");
    const std::string bytes = kit::ReadFile(rebuilt);
    const auto udf = udfcheck::ReadUdfFiles(bytes);
    for (const auto& [path, data] : expected) {
        SCOPED_TRACE(path);
        // The primary tree gives a name without an extension a trailing dot, so EMPTY1 is looked
        // up as "/PS3_GAME/EMPTY1.;1". The search covers the whole path, which works while no
        // folder name has a dot.
        const std::string isoPath = "/" + path + (path.find('.') == std::string::npos ? "." : "") + ";1";
        EXPECT_TRUE(tools::IsoinfoExtract(rebuilt, isoPath) == data) << "ISO 9660";
        EXPECT_TRUE(tools::IsoinfoExtract(rebuilt, "/" + path, true) == data) << "Joliet";
        ASSERT_NE(udf.find(path), udf.end());
        EXPECT_TRUE(udfcheck::UdfData(bytes, udf.at(path)) == data) << "UDF";
    }
    // Comparing whole trees also catches files that are extra or missing, which the lookups by
    // path above would not.
    EXPECT_TRUE(tools::XorrisoTree(rebuilt, dir.Path() + "xorriso/") == expected) << "Rock Ridge";
}

TEST_F(BdIso, TheMetadataPartitionAndItsMirrorFollow)
{
    // Without a copy of its own, the mirror's file entry points at the same metadata blocks as the
    // main one; with it, the entries exist twice in the image.
    for (const bool mirrorCopy : {false, true}) {
        SCOPED_TRACE(mirrorCopy ? "a mirror of its own" : "one copy");
        kit::ScratchFolder folder;
        std::vector<Ps3File> files = FixtureFiles();
        // All parts but the last fill whole sectors, since the extents of a file are read as one
        // run of bytes.
        files.push_back({"PS3_GAME\\USRDIR\\BIG.PKG", {Pattern(2048, 20), Pattern(4096, 21), Pattern(300, 22)}});
        ps3fixture::Ps3Layout layout;
        folder.Write("BD.ISO", MakePs3DiscImage(files, {.mirrorCopy = mirrorCopy}, &layout));
        std::vector<tools::PlacedData> placed;
        // Each part is listed and extracted as a file of its own, so it is placed by its own
        // extent rather than by the file's first one.
        for (const Ps3File& file : files)
            for (std::size_t part = 0; part < file.parts.size(); ++part)
                placed.push_back({layout.extent.at(file.path).at(part), file.parts[part]});
        const auto data = tools::InStartOrder(std::move(placed));
        tools::Tree edited;
        ASSERT_EQ(kit::CheckRoundTrip({plugin.Path(), folder.Path(), "BD.ISO", "", data},
                                      [&](const std::string& extracted) {
                                          EditFolder(extracted);
                                          // Parts of a multi-extent file stay whole sectors.
                                          kit::WriteFile(extracted + "PS3_GAME/USRDIR/BIG0.PKG", Pattern(6144, 23));
                                          // The last part may end inside a sector, so 5000 bytes
                                          // are allowed here.
                                          kit::WriteFile(extracted + "PS3_GAME/USRDIR/BIG2.PKG", Pattern(5000, 24));
                                          edited = tools::ReadTree(extracted);
                                      }),
                  "");
        const std::string bytes = folder.Read("NEW-BD.ISO");
        const auto udf = ps3udfcheck::ReadFiles(bytes);
        for (const auto& [path, data] : edited) {
            // UDF has a single entry, BIG.PKG, for the three extracted parts, so their names are
            // not found there; the joined data is checked below.
            if (path.find("BIG") != std::string::npos)
                continue;
            ASSERT_NE(udf.find(path), udf.end()) << path;
            EXPECT_TRUE(ps3udfcheck::Data(bytes, udf.at(path)) == data) << "UDF " << path;
        }
        const std::string big = edited.at("PS3_GAME/USRDIR/BIG0.PKG") + edited.at("PS3_GAME/USRDIR/BIG1.PKG") +
                                edited.at("PS3_GAME/USRDIR/BIG2.PKG");
        EXPECT_TRUE(ps3udfcheck::Data(bytes, udf.at("PS3_GAME/USRDIR/BIG.PKG")) == big) << "UDF, all three extents";
        // The one length in the entry has to be the sum of the parts: 6144 + 4096 + 5000 = 15240
        // bytes.
        EXPECT_EQ(udf.at("PS3_GAME/USRDIR/BIG.PKG").informationLength, big.size());
        // The ISO trees know the parts only as records that share the name BIG.PKG, so a lookup of
        // BIG0.PKG and the others would fail.
        edited.erase("PS3_GAME/USRDIR/BIG0.PKG");
        edited.erase("PS3_GAME/USRDIR/BIG1.PKG");
        edited.erase("PS3_GAME/USRDIR/BIG2.PKG");
        ExpectIsoTreesSee(folder.File("NEW-BD.ISO"), edited, ";1");
        ExpectTheEnd(bytes);
    }
}

TEST_F(BdIso, WritesStartAndSizeInBothByteOrders)
{
    ps3fixture::Ps3Layout layout;
    const std::string image = MakePs3DiscImage(FixtureFiles(), {}, &layout);
    dir.Write("BD.ISO", image);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BD.ISO").failed);
    const std::string path = "PS3_GAME\\PARAM.SFO";
    LbaListEntry line;
    line.startLba = layout.extent.at(path).front();
    // PARAM.SFO really has 100 bytes, so 0x800 differs from what the image holds and shows that
    // the size was written.
    line.fileSize = 0x800;
    // The start field begins 2 bytes into a directory record: 8 bytes of start, then 8 of size,
    // each in both byte orders. These are the 16 bytes compared below.
    line.lbaPos = layout.jolietRecord.at(path).front() + 2;
    line.fileName = "\\" + path;
    // RebuildLba runs alone here, so the test itself supplies the new image and the relink list
    // that it works on.
    dir.Write("NEW-BD.ISO", image);
    dir.Write("BD.ISO-relink-LSN.TXT", FormatLbaListLine(line, 4));
    const auto result = plugin.RebuildLba(dir.Path(), "BD.ISO");
    ASSERT_FALSE(result.failed) << result.message;
    const std::string rebuilt = dir.Read("NEW-BD.ISO");
    kit::FixtureBytes field;
    field.U32LE(line.startLba).U32BE(line.startLba).U32LE(0x800).U32BE(0x800);
    EXPECT_EQ(rebuilt.substr(line.lbaPos, 16), field.Bytes()) << "Joliet";
    // The list line gives only the Joliet record's position, so the primary record and the UDF
    // entry must be found from the image.
    EXPECT_EQ(rebuilt.substr(layout.primaryRecord.at(path).front() + 2, 16), field.Bytes()) << "primary";
    EXPECT_EQ(kit::LoadU32LE(rebuilt, layout.entrySector.at(path) * 2048 + 56), 0x800u) << "UDF information length";
}

TEST_F(BdIso, ClosesTheImageWithAnAnchor)
{
    const std::string image = MakePs3DiscImage(FixtureFiles(), {});
    // Pads the image with zeros to the wanted length, which must exceed its own or file data would
    // be cut off, and sets the size in both descriptors.
    auto sized = [](std::string bytes, std::size_t length, std::uint32_t volume) {
        bytes.resize(length, '\0');
        for (std::size_t sector : {16, 17})
            bytes.replace(sector * 2048 + 80, 8, kit::FixtureBytes().U32LE(volume).U32BE(volume).Bytes());
        return bytes;
    };
    // A size that differs from the length gets an anchor sector: 1000 sectors become 1001. A
    // partial sector is filled up first, so 1000 sectors and 100 bytes become 1001, then 1002 with
    // the anchor. When the size already matches, nothing is added.
    const struct {
        const char* label;
        std::size_t length;
        std::uint32_t volume;
        std::size_t expectedSectors;
    } cases[] = {
        {"1000 sectors, the Joliet copy reads 900", 1000 * 2048, 900, 1001},
        {"already closed", 1000 * 2048, 1000, 1000},
        {"ending in a partial sector", 1000 * 2048 + 100, 900, 1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("END.ISO", image);
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "END.ISO").failed);
        // The relink list is the extracted one unchanged, so no file moves and only the image's
        // end is under test.
        dir.Write("END.ISO-relink-LSN.TXT", dir.Read("END.ISO-LSN.TXT"));
        const std::string before = sized(image, c.length, c.volume);
        dir.Write("NEW-END.ISO", before);
        // The second run takes the first one's output and must leave its length alone, or each
        // rebuild would add another sector.
        for (int run = 0; run < 2; ++run) {
            const auto result = plugin.RebuildLba(dir.Path(), "END.ISO");
            ASSERT_FALSE(result.failed) << result.message;
            const std::string after = dir.Read("NEW-END.ISO");
            ASSERT_EQ(after.size(), c.expectedSectors * 2048) << "run " << run;
            EXPECT_EQ(VolumeSize(after, 16), c.expectedSectors);
            EXPECT_EQ(VolumeSize(after, 17), c.expectedSectors);
            EXPECT_EQ(after.substr(16 * 2048 + 84, 4), kit::FixtureBytes().U32BE(c.expectedSectors).Bytes());
            EXPECT_TRUE(after.substr(c.length - 100, 100) == before.substr(c.length - 100, 100)) << "the last bytes stay";
            // The closed case ends in the zero padding made by sized and gains no sector, so it
            // has no anchor to look at.
            if (c.expectedSectors > 1000) {
                const std::size_t anchor = (c.expectedSectors - 1) * 2048;
                EXPECT_EQ(udfcheck::CheckedTag(after, anchor), 2);
                EXPECT_EQ(kit::LoadU32LE(after, anchor + 12), c.expectedSectors - 1);
            }
        }
    }
}
