// REBUILDLBA of dvd5iso-ps2, the shrinker: the four steps on every flavour
// with files grown and shrunk (every tree must follow), and the patch
// and image-end cases on images made in code.
#include "Dvd5IsoSupport.h"
#include "UdfCheck.h"

#include "RoundTrip.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace dvd5;
using fixture::DiscFile;
using fixture::DiscMarker;
using fixture::MakePs2DiscImage;

// Reads the little-endian half of the volume size at +80 of a descriptor. Sector 16 holds the
// primary descriptor; callers pass 17 for the Joliet one.
std::uint32_t VolumeSize(const std::string& image, std::size_t descriptorSector = 16)
{
    return kit::LoadU32LE(image, descriptorSector * 2048 + 80);
}

std::uint32_t VolumeSizeBigEndian(const std::string& image)
{
    // The big-endian copy follows at +84. Reversing its four bytes lets the little-endian loader
    // read it.
    const std::string field = image.substr(16 * 2048 + 84, 4);
    return kit::LoadU32LE(std::string(field.rbegin(), field.rend()), 0);
}

// Grows one file, shrinks another and rewrites a third in an extraction folder.
void EditFolder(const std::string& folder)
{
    // The folder must end in a slash because names are simply appended. The three paths have to
    // exist in the image under test, so both SourceFiles and kDvdFiles need them.
    kit::WriteFile(folder + "MODULES/IOPRP.IMG", kit::ReadFile(folder + "MODULES/IOPRP.IMG") + Pattern(20000, 9));
    kit::WriteFile(folder + "MOVIE/BIG.PSS", Pattern(100, 10));
    kit::WriteFile(folder + "DATA/B.DAT", Pattern(3000, 11));
}

// Every file as ISO 9660 (and Joliet, and UDF) readers find it in the rebuilt image.
void ExpectEveryTreeSees(const std::string& image, const tools::Tree& expected, bool joliet, bool udf)
{
    const std::string bytes = kit::ReadFile(image);
    const auto primary = tools::IsoinfoFiles(image);
    std::map<std::string, udfcheck::UdfFile> udfFiles;
    if (udf)
        udfFiles = udfcheck::ReadUdfFiles(bytes);
    for (const auto& [path, data] : expected) {
        SCOPED_TRACE(path);
        // ISO 9660 names carry a version, and a name without a dot is stored with one at its end:
        // EMPTY1 is looked up as EMPTY1.;1.
        const std::string isoPath = "/" + path + (path.find('.') == std::string::npos ? "." : "") + ";1";
        EXPECT_TRUE(tools::IsoinfoExtract(image, isoPath) == data) << "ISO 9660 " << isoPath;
        if (joliet) {
            EXPECT_TRUE(tools::IsoinfoExtract(image, "/" + path, true) == data) << "Joliet";
        }
        if (udf) {
            const auto found = udfFiles.find(path);
            ASSERT_NE(found, udfFiles.end()) << "UDF";
            EXPECT_TRUE(udfcheck::UdfData(bytes, found->second) == data) << "UDF";
            EXPECT_EQ(found->second.informationLength, data.size());
            if (!data.empty()) {
                // Equal bytes alone could come from a stale copy elsewhere in the image. Comparing
                // sectors shows that both trees share one extent. Empty files are skipped, as they
                // need not have an extent to look at.
                EXPECT_EQ(found->second.extents.front().first, primary.at(isoPath).extent);
            }
        }
    }
}

// Files whose names Joliet and UDF keep as ISO 9660 does (not "EMPTY1." for EMPTY1).
tools::Tree NamedAlikeInEveryTree(tools::Tree files)
{
    // The tree is taken by value, so the data of the kept files can be moved out of it without
    // touching the caller's.
    tools::Tree kept;
    for (auto& [path, data] : files)
        if (path.back() != '.')
            kept[path] = std::move(data);
    return kept;
}

// Lets a test run REBUILDLBA alone, on a NEW- image and a relink list of its own making, without
// the extraction and rebuild steps in between.
class Dvd5Shrink : public Dvd5Iso {
protected:
    // Lists the image, then stands in for Rebuild File: NEW- is newImage and
    // the relink list the entry list with lines replaced as given.
    void Prepare(const std::string& name, const std::string& image, const std::string& newImage)
    {
        dir.Write(name, image);
        const auto listed = plugin.ExtractLba(dir.Path(), name);
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_FALSE(listed.failed) << listed.message;
        dir.Write("NEW-" + name, newImage);
        // The list is copied unchanged. Tests that need moved or resized files overwrite it after
        // this call.
        dir.Write(name + "-relink-LSN.TXT", dir.Read(name + "-LSN.TXT"));
    }
};

const std::vector<DiscFile> kDvdFiles = {
    {"SYSTEM.CNF;1", "BOOT2 = cdrom0:\\SLUS_000.00;1\r\n"},
    {"MODULES\\IOPRP.IMG;1", Pattern(5000, 1)},
    {"DATA\\B.DAT;1", Pattern(100, 2)},
    {"DATA\\SUB\\A.BIN;1", Pattern(2048, 3)},
    {"MOVIE\\BIG.PSS;1", Pattern(3 * 2048 + 17, 4)},
};

} // namespace

TEST_F(Dvd5Shrink, EveryTreeFollowsGrownAndShrunkFiles)
{
    for (const Flavour& flavour : ToolFlavours()) {
        SCOPED_TRACE(flavour.label);
        kit::ScratchFolder folder;
        const std::string image = MakeToolImage(folder, flavour, SourceFiles(false));
        const auto data = tools::DataInStartOrder(image, SourceFiles(false));
        tools::Tree edited;
        // The callback edits the extracted folder in the middle of the round trip and reads it
        // back at once. That snapshot is what the trees of the rebuilt image are compared with.
        const std::string problem = kit::CheckRoundTrip({plugin.Path(), folder.Path(), "GAME.ISO", "", data},
                                                        [&](const std::string& extracted) {
                                                            EditFolder(extracted);
                                                            edited = tools::ReadTree(extracted);
                                                        });
        ASSERT_EQ(problem, "");
        const std::string rebuilt = folder.File("NEW-GAME.ISO");
        ExpectEveryTreeSees(rebuilt, edited, flavour.joliet, flavour.udf);
        const std::string bytes = kit::ReadFile(rebuilt);
        // The descriptor must count the sectors the file really has after the rebuild, whatever
        // was added at its end.
        EXPECT_EQ(VolumeSize(bytes), bytes.size() / 2048);
        if (flavour.joliet) {
            EXPECT_EQ(VolumeSize(bytes, 17), bytes.size() / 2048) << "the Joliet descriptor's volume size";
        }
    }
}

TEST_F(Dvd5Shrink, DvdImageKeepsItsUdfPartInStep)
{
    // Files that start far behind the head move down; files right behind it
    // grow beyond the old end of the UDF partition, which grows with them.
    for (const std::uint32_t firstDataSector : {400u, 0u}) {
        SCOPED_TRACE(firstDataSector);
        kit::ScratchFolder folder;
        fixture::DiscLayout layout;
        const fixture::DiscOptions options = {.marker = DiscMarker::Dvd, .firstDataSector = firstDataSector};
        folder.Write("DVD.ISO", MakePs2DiscImage(kDvdFiles, options, &layout));
        std::vector<tools::PlacedData> placed;
        for (const DiscFile& file : kDvdFiles)
            placed.push_back({layout.extent.at(file.path), file.data});
        const auto data = tools::InStartOrder(std::move(placed));
        tools::Tree edited;
        const std::string problem = kit::CheckRoundTrip({plugin.Path(), folder.Path(), "DVD.ISO", "", data},
                                                        [&](const std::string& extracted) {
                                                            EditFolder(extracted);
                                                            edited = tools::ReadTree(extracted);
                                                        });
        ASSERT_EQ(problem, "");
        ExpectEveryTreeSees(folder.File("NEW-DVD.ISO"), edited, false, true);

        // The image ends with a post-gap and an anchor that UDF readers accept.
        const std::string bytes = folder.Read("NEW-DVD.ISO");
        const std::uint64_t sectors = bytes.size() / 2048;
        EXPECT_EQ(VolumeSize(bytes), sectors);
        // The post-gap takes the last 150 sectors and starts with its mark, while the anchor fills
        // the final sector.
        EXPECT_EQ(bytes.substr((sectors - 150) * 2048, 7), "postgap");
        EXPECT_EQ(udfcheck::CheckedTag(bytes, (sectors - 1) * 2048), 2);
        // A UDF tag stores its own sector at +12, so an anchor copied from another place would not
        // match here.
        EXPECT_EQ(kit::LoadU32LE(bytes, (sectors - 1) * 2048 + 12), sectors - 1);
    }
}

TEST_F(Dvd5Shrink, FixtureVariantsRoundTripThroughEveryTree)
{
    // A Joliet tree besides the primary one, UDF on the DVD, and the Rock
    // Ridge continuation area behind the directories, which the head keeps.
    for (const DiscMarker marker : {DiscMarker::Cd, DiscMarker::Dvd}) {
        SCOPED_TRACE(marker == DiscMarker::Cd ? "CD" : "DVD");
        kit::ScratchFolder folder;
        fixture::DiscLayout layout;
        const fixture::DiscOptions options = {.marker = marker, .joliet = true, .rockRidge = true};
        folder.Write("GAME.ISO", MakePs2DiscImage(kDvdFiles, options, &layout));
        // CheckRoundTrip needs the original contents sorted by start sector, which the layout
        // supplies for an image made in code.
        std::vector<tools::PlacedData> placed;
        for (const DiscFile& file : kDvdFiles)
            placed.push_back({layout.extent.at(file.path), file.data});
        tools::Tree edited;
        ASSERT_EQ(kit::CheckRoundTrip({plugin.Path(), folder.Path(), "GAME.ISO", "", tools::InStartOrder(placed)},
                                      [&](const std::string& extracted) {
                                          EditFolder(extracted);
                                          edited = tools::ReadTree(extracted);
                                      }),
                  "");
        ExpectEveryTreeSees(folder.File("NEW-GAME.ISO"), edited, true, marker == DiscMarker::Dvd);
        // The primary tree may still read correctly when this sector is lost, so its first 20
        // bytes are compared directly with the text the fixture wrote.
        const std::string continuation = folder.Read("NEW-GAME.ISO").substr(layout.continuationSector * 2048, 20);
        EXPECT_EQ(continuation, std::string(fixture::detail::kRockRidgeEr, 20));
    }
}

TEST_F(Dvd5Shrink, EmptyFilesSurviveTheRoundTrip)
{
    for (const Flavour& flavour : ToolFlavours()) {
        SCOPED_TRACE(flavour.label);
        kit::ScratchFolder folder;
        MakeToolImage(folder, flavour, SourceFiles(true));
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        EditFolder(folder.File("@GAME.ISO/"));
        ASSERT_EQ(steps.RebuildFile().message.str(), "");
        ASSERT_EQ(steps.RebuildLba().message.str(), "");
        // The expected files come from the extracted folder after the edit, where empty files bear
        // the ISO name with the dot at the end. Joliet and UDF do not use that form, so those
        // files are left out here and checked below by their ISO names.
        ExpectEveryTreeSees(folder.File("NEW-GAME.ISO"), NamedAlikeInEveryTree(tools::ReadTree(folder.File("@GAME.ISO/"))),
                            flavour.joliet, flavour.udf);
        for (const char* empty : {"/DATA/EMPTY1.;1", "/DATA/EMPTY2.;1"})
            EXPECT_EQ(tools::IsoinfoFiles(folder.File("NEW-GAME.ISO")).at(empty).size, 0u);
    }
}

TEST_F(Dvd5Shrink, FilesThatSharedAnExtentAreEditedApartInEveryTree)
{
    // Empty files and hard links share one extent in every tree; edited apart,
    // each record follows its own file, and an empty file given data gets an
    // extent in UDF too.
    if (!tools::Installed("genisoimage") || !tools::Installed("xorriso"))
        GTEST_SKIP() << "genisoimage or xorriso is not installed";
    const Flavour flavours[] = {
        {"genisoimage with Rock Ridge, Joliet and UDF", "genisoimage", "-sysid PLAYSTATION -R -J -udf", true, true},
        {"xorriso with Rock Ridge and Joliet", "xorriso", "-sysid PLAYSTATION -R -J", true, false},
    };
    for (const Flavour& flavour : flavours) {
        SCOPED_TRACE(flavour.label);
        kit::ScratchFolder folder;
        tools::Tree files = SourceFiles(true);
        files["DATA/LINKA.BIN"] = Pattern(3000, 5);
        // The last argument makes LINKB.BIN a hard link to LINKA.BIN, so the tool stores the 3000
        // bytes once for both.
        MakeToolImage(folder, flavour, files, "GAME.ISO", {{"DATA/LINKA.BIN", "DATA/LINKB.BIN"}});
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        const std::string extracted = folder.File("@GAME.ISO/");
        // The extracted file has the ISO name with its final dot, while the expected tree below
        // uses the source name without it.
        kit::WriteFile(extracted + "DATA/EMPTY1.", Pattern(5000, 6));
        // Only one of the two links changes. LINKA.BIN must keep its 3000 bytes, so the shared
        // extent has to become two.
        kit::WriteFile(extracted + "DATA/LINKB.BIN", Pattern(2500, 7));
        ASSERT_EQ(steps.RebuildFile().message.str(), "");
        ASSERT_EQ(steps.RebuildLba().message.str(), "");

        tools::Tree expected = files;
        expected["DATA/LINKB.BIN"] = Pattern(2500, 7);
        expected["DATA/EMPTY1"] = Pattern(5000, 6);
        const std::string rebuilt = folder.File("NEW-GAME.ISO");
        ExpectEveryTreeSees(rebuilt, expected, flavour.joliet, flavour.udf);
        // xorriso extracts by Rock Ridge names, so this checks a third set of names over the same
        // records.
        EXPECT_TRUE(tools::XorrisoTree(rebuilt, folder.Path() + "xorriso/") == expected) << "Rock Ridge";
    }
}

TEST_F(Dvd5Shrink, AnEmptyFileGivenDataFindsItsUdfEntryByItsLongName)
{
    // The ISO 9660 name is cut to 8.3; Joliet keeps the long name UDF has.
    // Without Joliet nothing ties the UDF entry to the file, and a UDF tree
    // that would still show it empty is refused.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    // The name is longer than 8.3 allows, so the one in the list and the extracted folder differs
    // from the one in the UDF tree.
    const std::string name = "data/empty_with_a_long_name.bin";
    for (const bool joliet : {true, false}) {
        SCOPED_TRACE(joliet ? "with Joliet" : "without Joliet");
        kit::ScratchFolder folder;
        tools::Tree files = SourceFiles(false);
        files[name] = "";
        MakeToolImage(folder, {"", "genisoimage", joliet ? "-sysid PLAYSTATION -J -udf" : "-sysid PLAYSTATION -udf",
                               joliet, true},
                      files);
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        // The shortened name is the tool's choice, so the file is found by its size instead: the
        // sources added no other empty one.
        std::string extracted;
        for (const auto& [path, data] : tools::ReadTree(folder.File("@GAME.ISO/")))
            if (data.empty())
                extracted = path;
        ASSERT_NE(extracted, "");
        kit::WriteFile(folder.File("@GAME.ISO/") + extracted, Pattern(5000, 6));
        ASSERT_EQ(steps.RebuildFile().message.str(), "");
        const std::string message = steps.RebuildLba().message.str();
        const std::string rebuilt = folder.File("NEW-GAME.ISO");
        // The unknown short name is left out of the expected prefix, which ends at the folder.
        if (!joliet) {
            EXPECT_EQ(message.rfind("Code 4007 - Error!!! the UDF tree of " + rebuilt +
                                        " cannot follow the rebuilt files: no UDF file entry names \\DATA\\",
                                    0),
                      0u)
                << message;
            // The rebuild was refused, so there are no trees to read back.
            continue;
        }
        ASSERT_EQ(message, "");
        const std::string bytes = kit::ReadFile(rebuilt);
        EXPECT_TRUE(udfcheck::UdfData(bytes, udfcheck::ReadUdfFiles(bytes).at(name)) == Pattern(5000, 6));
        EXPECT_TRUE(tools::IsoinfoExtract(rebuilt, "/" + name, true) == Pattern(5000, 6));
    }
}

TEST_F(Dvd5Shrink, TheBootCatalogFollowsTheBootImage)
{
    // The boot record points at the catalog and the catalog at the boot image:
    // listed, both may move; hidden, the catalog stays in the head. Sorted
    // behind a file that grows, the catalog moves and its entries are read
    // where it lies now.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    // The text ends in a space because a variant is appended to it directly.
    const std::string boot = "-sysid PLAYSTATION -b BOOT.IMG -c BOOT.CAT -no-emul-boot -boot-load-size 4 ";
    for (const std::string variant : {"-R", "-hide BOOT.CAT", "-sort "}) {
        SCOPED_TRACE(variant);
        kit::ScratchFolder folder;
        tools::Tree files = SourceFiles(false);
        files["BOOT.IMG"] = Pattern(5000, 20);
        files["AAA.BIN"] = Pattern(3000, 22);
        std::string arguments = boot + variant;
        if (variant == "-sort ") {
            // A higher weight places a file earlier in the image, which puts AAA.BIN in front of
            // the catalog.
            folder.Write("sort.txt", folder.Path() + "source/AAA.BIN 100\n");
            arguments += folder.File("sort.txt");
        }
        const std::string made = MakeToolImage(folder, {"", "genisoimage", arguments.c_str(), false, false}, files);
        if (variant == "-sort ") {
            const auto extents = tools::IsoinfoFiles(made);
            // Without this order the catalog would not move when AAA.BIN grows, and the variant
            // would test nothing new.
            ASSERT_LT(extents.at("/AAA.BIN;1").extent, extents.at("/BOOT.CAT;1").extent);
        }
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        // Both files grow to five sectors, from three for the boot image and two for AAA.BIN, so
        // whatever lies behind them has to shift.
        kit::WriteFile(folder.File("@GAME.ISO/BOOT.IMG"), Pattern(9000, 21));
        kit::WriteFile(folder.File("@GAME.ISO/AAA.BIN"), Pattern(9000, 23));
        ASSERT_EQ(steps.RebuildFile().message.str(), "");
        ASSERT_EQ(steps.RebuildLba().message.str(), "");

        const std::string bytes = folder.Read("NEW-GAME.ISO");
        ASSERT_EQ(bytes.substr(17 * 2048 + 7, 23), "EL TORITO SPECIFICATION");
        // The boot record in sector 17 stores the catalog's sector at +71. The multiplication is
        // done in size_t, so a large sector number does not wrap at 32 bits.
        const std::size_t catalog = kit::LoadU32LE(bytes, 17 * 2048 + 71) * std::size_t(2048);
        // Checked first because substr throws when its start lies past the end.
        ASSERT_LE(catalog + 2048, bytes.size());
        EXPECT_EQ(bytes.substr(catalog, 2), std::string("\x01\x00", 2)) << "the validation entry";
        // The catalog's entries are 32 bytes long. The second one describes the boot image and
        // holds its sector at +8, hence +40.
        const std::size_t image = kit::LoadU32LE(bytes, catalog + 40) * std::size_t(2048);
        ASSERT_LE(image + 9000, bytes.size());
        EXPECT_TRUE(bytes.substr(image, 9000) == Pattern(9000, 21)) << "the edited boot image";
        EXPECT_TRUE(tools::IsoinfoExtract(folder.File("NEW-GAME.ISO"), "/BOOT.IMG;1") == Pattern(9000, 21));
    }
}

TEST_F(Dvd5Shrink, ABootCatalogBehindAFileThatShrankIsReadWhereItLiesNow)
{
    // The catalog's old sector lies past the end of the shrunk image: the
    // rebuild reads it where it lies now, and never at its old place.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    kit::ScratchFolder folder;
    tools::Tree files = SourceFiles(false);
    files["BOOT.IMG"] = Pattern(5000, 20);
    files["AAA.BIN"] = Pattern(400000, 22);
    // The weights put AAA.BIN first and BOOT.IMG second, with the catalog behind them.
    folder.Write("sort.txt", folder.Path() + "source/AAA.BIN 100\n" + folder.Path() + "source/BOOT.IMG 90\n");
    const std::string arguments = "-sysid PLAYSTATION -b BOOT.IMG -c BOOT.CAT -no-emul-boot -boot-load-size 4 -sort " +
                                  folder.File("sort.txt");
    const std::string made = MakeToolImage(folder, {"", "genisoimage", arguments.c_str(), false, false}, files);
    kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
    ASSERT_EQ(steps.ExtractLba().message.str(), "");
    ASSERT_EQ(steps.ExtractFile().message.str(), "");
    // 400000 bytes fill 196 sectors and one byte fills a single one, so the files behind can move
    // down by 195.
    kit::WriteFile(folder.File("@GAME.ISO/AAA.BIN"), "a");
    ASSERT_EQ(steps.RebuildFile().message.str(), "");
    const std::size_t oldCatalog = kit::LoadU32LE(folder.Read("GAME.ISO"), 17 * 2048 + 71) * std::size_t(2048);
    // Measured between the two rebuild steps, because REBUILDLBA may lengthen the image when it
    // closes it.
    ASSERT_GT(oldCatalog, folder.Read("NEW-GAME.ISO").size()) << "the fixture must put the old catalog past the end";
    ASSERT_EQ(steps.RebuildLba().message.str(), "");

    const std::string bytes = folder.Read("NEW-GAME.ISO");
    const std::size_t catalog = kit::LoadU32LE(bytes, 17 * 2048 + 71) * std::size_t(2048);
    ASSERT_LE(catalog + 2048, bytes.size());
    EXPECT_EQ(bytes.substr(catalog, 2), std::string("\x01\x00", 2)) << "the validation entry";
    EXPECT_TRUE(tools::IsoinfoExtract(folder.File("NEW-GAME.ISO"), "/BOOT.IMG;1") == Pattern(5000, 20));
}

TEST_F(Dvd5Shrink, AHiddenBootImagePastTheEndIsRefusedWhenListed)
{
    // The head keeps a boot image no record owns; one that lies past the end
    // cannot be kept, so the listing refuses the image instead of the rebuild.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    kit::ScratchFolder folder;
    tools::Tree files = SourceFiles(false);
    files["BOOT.IMG"] = Pattern(5000, 20);
    MakeToolImage(folder,
                  {"", "genisoimage",
                   "-sysid PLAYSTATION -b BOOT.IMG -c BOOT.CAT -no-emul-boot -boot-load-size 4 -hide BOOT.IMG "
                   "-hide BOOT.CAT",
                   false, false},
                  files);
    std::string bytes = folder.Read("GAME.ISO");
    const std::size_t catalog = kit::LoadU32LE(bytes, 17 * 2048 + 71) * std::size_t(2048);
    // In little-endian order these bytes are sector 0x100000, which is 2 GiB into an image far
    // smaller than that.
    bytes.replace(catalog + 40, 4, std::string("\x00\x00\x10\x00", 4));
    folder.Write("GAME.ISO", bytes);
    kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
    const std::string message = steps.ExtractLba().message.str();
    // The code is compared with its trailing space, ten characters in all, so a longer code with
    // the same beginning would not pass.
    EXPECT_EQ(message.substr(0, 10), "Code 101t ");
    EXPECT_NE(message.find("past the end of the image"), std::string::npos) << message;
}

TEST_F(Dvd5Shrink, AHiddenFloppyBootImageStaysWhole)
{
    // Its catalog entry counts one 512-byte sector, but the firmware loads the
    // whole emulated floppy: the head keeps all of it.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    kit::ScratchFolder folder;
    tools::Tree files = SourceFiles(false);
    // 1474560 bytes are 2880 sectors of 512, a 1.44 MB floppy. The tool emulates a floppy here, as
    // -no-emul-boot is not given.
    files["FLOPPY.IMG"] = Pattern(1474560, 24);
    MakeToolImage(folder,
                  {"", "genisoimage",
                   "-sysid PLAYSTATION -b FLOPPY.IMG -c BOOT.CAT -hide FLOPPY.IMG -hide BOOT.CAT", false, false},
                  files);
    kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
    ASSERT_EQ(steps.RunAll(), "");
    const std::string bytes = folder.Read("NEW-GAME.ISO");
    const std::size_t catalog = kit::LoadU32LE(bytes, 17 * 2048 + 71) * std::size_t(2048);
    ASSERT_LE(catalog + 2048, bytes.size());
    const std::size_t floppy = kit::LoadU32LE(bytes, catalog + 40) * std::size_t(2048);
    ASSERT_LE(floppy + 1474560, bytes.size());
    // Comparing the full length matters: a head that kept only the counted 512 bytes would still
    // have a correct start.
    EXPECT_TRUE(bytes.substr(floppy, 1474560) == Pattern(1474560, 24));
}

TEST_F(Dvd5Shrink, RockRidgeImagesReadBackByXorriso)
{
    // Rock Ridge keeps its ER record, and names too long for their record, in
    // continuation areas behind the directories: the rebuilt head keeps them.
    if (!tools::Installed("genisoimage") || !tools::Installed("xorriso"))
        GTEST_SKIP() << "genisoimage or xorriso is not installed";
    // The name of 154 characters does not fit beside the other Rock Ridge fields in a directory
    // record, whose length is held in one byte. Mixed case shows that names come from Rock Ridge
    // and not from ISO 9660.
    const tools::Tree files = {
        {"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_000.00;1\r\n"},
        {"Modules/ioprp.img", Pattern(5000, 1)},
        {"data/" + std::string(150, 'n') + ".bin", Pattern(3000, 2)},
    };
    for (const char* tool : {"genisoimage", "xorriso"}) {
        SCOPED_TRACE(tool);
        kit::ScratchFolder folder;
        const Flavour flavour{tool, tool, "-sysid PLAYSTATION -R", false, false};
        MakeToolImage(folder, flavour, files);
        kit::StepRunner steps(plugin.Path(), folder.Path(), "GAME.ISO");
        ASSERT_EQ(steps.RunAll(), "");
        EXPECT_TRUE(tools::XorrisoTree(folder.File("NEW-GAME.ISO"), folder.Path() + "xorriso/") == files);
    }
}

TEST_F(Dvd5Shrink, WritesStartAndSizeInBothByteOrders)
{
    const std::string image = MakePs2DiscImage(kDvdFiles, {});
    Prepare("CD.ISO", image, image);
    const LbaListEntry first = ReadList(dir.File("CD.ISO-LSN.TXT"), 3).front();
    char line[80];
    // The values need not describe real data: the step writes what the list says, and sizes that
    // differ in each byte order make the two halves easy to tell apart.
    std::snprintf(line, sizeof line, "00000200|00000800|%08X|%s\r\n", first.lbaPos, first.fileName.c_str());
    dir.Write("CD.ISO-relink-LSN.TXT", line);
    const auto result = plugin.RebuildLba(dir.Path(), "CD.ISO");
    ASSERT_FALSE(result.failed) << result.message;
    const std::string rebuilt = dir.Read("NEW-CD.ISO");
    // Start 0x200 and size 0x800 are each stored little-endian first, then big-endian, which makes
    // 16 bytes.
    EXPECT_EQ(rebuilt.substr(first.lbaPos, 16),
              std::string("\x00\x02\x00\x00\x00\x00\x02\x00\x00\x08\x00\x00\x00\x00\x08\x00", 16));
    // Besides the record only the close changes the image: this CD had no
    // post-gap, and the volume size counts the one it gets.
    std::string closed = image;
    const std::uint32_t sectors = static_cast<std::uint32_t>(image.size() / 2048 + 150);
    closed.replace(16 * 2048 + 80, 8, kit::FixtureBytes().U32LE(sectors).U32BE(sectors).Bytes());
    // The image is compared on both sides of the 16 patched bytes, so a write that spilled over in
    // either direction would show.
    EXPECT_TRUE(rebuilt.substr(0, first.lbaPos) == closed.substr(0, first.lbaPos));
    EXPECT_TRUE(rebuilt.substr(first.lbaPos + 16, image.size() - first.lbaPos - 16) ==
                image.substr(first.lbaPos + 16));
}

TEST_F(Dvd5Shrink, WritesTheUdfExtentOfTheColumn)
{
    fixture::DiscLayout layout;
    const std::string image = MakePs2DiscImage(kDvdFiles, {.marker = DiscMarker::Dvd}, &layout);
    Prepare("DVD.ISO", image, image);
    const auto listed = ReadList(dir.File("DVD.ISO-LSN.TXT"), 4);
    std::string relink;
    for (const LbaListEntry& entry : listed) {
        LbaListEntry moved = entry;
        // Only this file gets a new place and size; the other lines are written back as listed.
        if (entry.fileName == "\\SYSTEM.CNF")
            moved.startLba = 0x300, moved.fileSize = 0x1000;
        relink += FormatLbaListLine(moved, 4);
    }
    dir.Write("DVD.ISO-relink-LSN.TXT", relink);
    const auto result = plugin.RebuildLba(dir.Path(), "DVD.ISO");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string rebuilt = dir.Read("NEW-DVD.ISO");
    const std::uint32_t position = layout.udfEntrySector.at("SYSTEM.CNF;1") * 2048 + 308;
    kit::FixtureBytes expected;
    // A UDF extent counts blocks from the start of the partition, so the partition's first sector
    // is taken off the listed sector 0x300.
    expected.U32LE(0x1000).U32LE(0x300 - layout.partitionStart);
    EXPECT_EQ(rebuilt.substr(position, 8), expected.Bytes());
    // The descriptor lies at +308 of the entry, so 252 bytes before it is +56, the information
    // length.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, position - 252), 0x1000u) << "the information length";
    // The tag covers the entry with a CRC, so both have to be computed again after the length and
    // extent change. 261 is the tag number of a file entry.
    EXPECT_EQ(udfcheck::CheckedTag(rebuilt, position - 308), 261) << "the file entry's checksum and CRC";
}

TEST_F(Dvd5Shrink, SplitsUdfExtentsOfAGibibyteAndMore)
{
    // The top two bits of a UDF extent length are its type: a size of 1 GiB
    // or more takes two descriptors, not a length that spills into them.
    fixture::DiscLayout layout;
    const std::string image = MakePs2DiscImage(kDvdFiles, {.marker = DiscMarker::Dvd}, &layout);
    Prepare("DVD.ISO", image, image);
    std::string relink;
    for (LbaListEntry entry : ReadList(dir.File("DVD.ISO-LSN.TXT"), 4)) {
        // 1.25 GiB exists only in the list. The image stays small, so the split can be tested
        // without writing that much data.
        if (entry.fileName == "\\MOVIE\\BIG.PSS")
            entry.fileSize = 0x50000000;
        relink += FormatLbaListLine(entry, 4);
    }
    dir.Write("DVD.ISO-relink-LSN.TXT", relink);
    const auto result = plugin.RebuildLba(dir.Path(), "DVD.ISO");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string rebuilt = dir.Read("NEW-DVD.ISO");
    const std::uint32_t entry = layout.udfEntrySector.at("MOVIE\\BIG.PSS;1") * 2048;
    const std::uint32_t block = layout.extent.at("MOVIE\\BIG.PSS;1") - layout.partitionStart;
    kit::FixtureBytes expected;
    // The first piece is the largest multiple of 2048 below 1 GiB: 0x3FFFF800 bytes, or 0x7FFFF
    // blocks. The remaining 0x10000800 bytes go into the second descriptor, which starts 0x7FFFF
    // blocks further on.
    expected.U32LE(0x3FFFF800).U32LE(block).U32LE(0x10000800).U32LE(block + 0x7FFFF);
    EXPECT_EQ(rebuilt.substr(entry + 308, 16), expected.Bytes());
    // Two descriptors of eight bytes each.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, entry + 172), 16u) << "the descriptors' length";
    EXPECT_EQ(kit::LoadU32LE(rebuilt, entry + 56), 0x50000000u) << "the information length";
    EXPECT_EQ(kit::LoadU32LE(rebuilt, entry + 64), 0x50000000u / 2048) << "the blocks recorded";
    EXPECT_EQ(udfcheck::CheckedTag(rebuilt, entry), 261);
}

TEST_F(Dvd5Shrink, ClosesTheImageAsItsKindAsks)
{
    const std::vector<DiscFile> files = {{"SYSTEM.CNF;1", Pattern(40, 1)}};
    const std::string cd = MakePs2DiscImage(files, {});
    const std::string dvd = MakePs2DiscImage(files, {.marker = DiscMarker::Dvd});
    const std::string umd = MakePs2DiscImage(files, {.systemId = "PSP GAME"});
    const std::string unmatched = MakePs2DiscImage(files, {.systemId = "SONY", .marker = DiscMarker::Dvd});
    // A CD this shrinker closed before: its volume size counts the post-gap,
    // whose mark ends the image.
    std::string closedCd = cd;
    // Filling up to seven bytes before the end and then adding the mark gives exactly 1150
    // sectors.
    closedCd.resize(1150 * 2048 - 7, '\0');
    closedCd += "postgap";
    // Gives an image a chosen length and a chosen volume size in both byte orders, independent of
    // each other, to set up the states the closing step has to tell apart.
    auto sized = [](std::string image, std::size_t length, std::uint32_t volume) {
        image.resize(length, '\0');
        image.replace(16 * 2048 + 80, 8, kit::FixtureBytes().U32LE(volume).U32BE(volume).Bytes());
        return image;
    };
    // An image is first filled up to a whole sector and then closed by kind. A DVD of 1000 sectors
    // and 100 bytes becomes 1001, plus 150 makes 1151, with the anchor in sector 1150. A DVD whose
    // volume size equals its length is left as it is. For a CD that is not enough: without the
    // mark in its last seven bytes it still gets a post-gap. A UMD is only filled up, and its
    // volume size corrected.
    const struct {
        const char* label;
        std::string image;
        std::size_t length;
        std::uint32_t volume;
        std::size_t expectedSectors;
        std::size_t postgap;   // where "postgap" lies, or 0
        std::size_t anchor;    // the anchor's sector, or 0
    } cases[] = {
        {"DVD of 1000 sectors, volume 900", dvd, 1000 * 2048, 900, 1150, 1000 * 2048, 1149},
        {"DVD already closed", dvd, 1000 * 2048, 1000, 1000, 0, 0},
        {"DVD ending in a partial sector", dvd, 1000 * 2048 + 100, 900, 1151, 1001 * 2048, 1150},
        {"kind bytes no rule matches: closed as a DVD", unmatched, 1000 * 2048, 900, 1150, 1000 * 2048, 1149},
        {"CD of 1000 sectors", cd, 1000 * 2048, 900, 1150, 1150 * 2048 - 7, 0},
        {"CD ending in a partial sector", cd, 1000 * 2048 + 100, 1000, 1151, 1151 * 2048 - 7, 0},
        {"CD made without a post-gap", cd, 1000 * 2048, 1000, 1150, 1150 * 2048 - 7, 0},
        {"CD already closed", closedCd, 1150 * 2048, 1150, 1150, 1150 * 2048 - 7, 0},
        {"UMD ending in a partial sector", umd, 1000 * 2048 + 100, 5, 1001, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string before = sized(c.image, c.length, c.volume);
        Prepare("END.ISO", c.image, before);
        // The second run meets the image the first one closed and must not add another post-gap.
        for (int run = 0; run < 2; ++run) {
            const auto result = plugin.RebuildLba(dir.Path(), "END.ISO");
            ASSERT_FALSE(result.failed) << result.message;
            const std::string after = dir.Read("NEW-END.ISO");
            ASSERT_EQ(after.size(), c.expectedSectors * 2048) << "run " << run;
            // The eight bytes of the volume size are taken from the result, since they are meant
            // to change; the old contents on both sides of them must not.
            EXPECT_TRUE(after.substr(0, c.length) == before.substr(0, 16 * 2048 + 80) + after.substr(16 * 2048 + 80, 8) +
                                                         before.substr(16 * 2048 + 88, c.length - 16 * 2048 - 88))
                << "everything before the old end stays, the last partial sector too";
            EXPECT_EQ(VolumeSize(after), c.expectedSectors);
            EXPECT_EQ(VolumeSizeBigEndian(after), c.expectedSectors);
            if (c.postgap) {
                EXPECT_EQ(after.substr(c.postgap, 7), "postgap");
            }
            if (c.anchor) {
                EXPECT_EQ(udfcheck::CheckedTag(after, c.anchor * 2048), 2);
                EXPECT_EQ(kit::LoadU32LE(after, c.anchor * 2048 + 12), c.anchor);
                EXPECT_EQ(after.substr(c.anchor * 2048 + 8, 2), "\x1E\xB5") << "the template's CRC";
            }
        }
    }
}

TEST_F(Dvd5Shrink, FilesBeyondFourGiB)
{
    // A sparse image whose last file lies beyond 4 GiB: positions are 64-bit.
    const std::vector<DiscFile> files = {{"SYSTEM.CNF;1", Pattern(40, 1)}, {"DATA\\FAR.BIN;1", Pattern(3000, 2)}};
    fixture::DiscLayout layout;
    std::string image = MakePs2DiscImage(files, {}, &layout);
    // 2^21 sectors of 2048 bytes are exactly 4 GiB, so the file starts 20480 bytes beyond what a
    // 32-bit position can reach.
    const std::uint32_t far = (1u << 21) + 10;
    image.replace(layout.recordOffset.at("DATA\\FAR.BIN;1") + 2, 8, kit::FixtureBytes().U32LE(far).U32BE(far).Bytes());
    // The file's 3000 bytes take two sectors, so the volume ends at far + 2.
    image.replace(16 * 2048 + 80, 8, kit::FixtureBytes().U32LE(far + 2).U32BE(far + 2).Bytes());
    const std::string path = dir.Write("FAR.ISO", image);
    {
        // Opening for input as well as output keeps the image already written; output alone would
        // empty it. The block closes the stream before the steps read the file.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        // The cast comes before the multiplication, which would otherwise wrap at 32 bits and
        // write near the start of the image.
        out.seekp(std::streamoff(far) * 2048);
        out.write(files[1].data.data(), static_cast<std::streamsize>(files[1].data.size()));
        ASSERT_TRUE(out.good());
    }
    kit::StepRunner steps(plugin.Path(), dir.Path(), "FAR.ISO");
    ASSERT_EQ(steps.RunAll(), "");
    const auto listed = ReadList(dir.File("FAR.ISO-LSN.TXT"), 3);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.back().startLba, far);
    EXPECT_TRUE(dir.Read("@FAR.ISO/DATA/FAR.BIN") == files[1].data);
    EXPECT_TRUE(tools::IsoinfoExtract(dir.File("NEW-FAR.ISO"), "/DATA/FAR.BIN;1") == files[1].data);
    // The rebuild places the file right behind the others, so the gap of 4 GiB is gone and the
    // result stays below 1 MiB.
    EXPECT_LT(dir.Read("NEW-FAR.ISO").size(), 1u << 20) << "the rebuilt image is compact";
}

TEST_F(Dvd5Shrink, ReadsAtMostOneLinePerIndexRecordAndRefusesAShortLine)
{
    const std::string image = MakePs2DiscImage(kDvdFiles, {});
    Prepare("CD.ISO", image, image);
    const auto listed = ReadList(dir.File("CD.ISO-LSN.TXT"), 3);
    // Shifts an entry by 0x100 sectors, so a patched record can be told from an untouched one by
    // its start alone.
    auto moved = [&](std::size_t i) {
        LbaListEntry entry = listed[i];
        entry.startLba += 0x100;
        return FormatLbaListLine(entry, 3);
    };
    // A short line before the index's count is refused, not taken for the end.
    const std::string before = dir.Read("NEW-CD.ISO");
    // The blank line stands between two valid ones. Neither the line before it nor the one behind
    // it may reach the image.
    dir.Write("CD.ISO-relink-LSN.TXT", moved(0) + "\r\n" + moved(1));
    EXPECT_TRUE(plugin.RebuildLba(dir.Path(), "CD.ISO").failed);
    EXPECT_TRUE(dir.Read("NEW-CD.ISO") == before) << "nothing patched";
    // A list that simply ends early is accepted: the one line is applied and the records of the
    // other files keep their old starts.
    dir.Write("CD.ISO-relink-LSN.TXT", moved(0));
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "CD.ISO").failed);
    std::string rebuilt = dir.Read("NEW-CD.ISO");
    EXPECT_EQ(kit::LoadU32LE(rebuilt, listed[0].lbaPos), listed[0].startLba + 0x100);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, listed[1].lbaPos), listed[1].startLba) << "behind the end of the list";

    // The run before patched and closed the image, so the next case starts again from the original
    // bytes.
    dir.Write("NEW-CD.ISO", image);
    // Twelve bytes are one index record, so the index now allows one line although the list has
    // two.
    dir.Write("CD.ISO.tqx", dir.Read("CD.ISO.tqx").substr(0, 12));
    dir.Write("CD.ISO-relink-LSN.TXT", moved(0) + moved(1));
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "CD.ISO").failed);
    rebuilt = dir.Read("NEW-CD.ISO");
    EXPECT_EQ(kit::LoadU32LE(rebuilt, listed[1].lbaPos), listed[1].startLba) << "beyond the one index record";
}
