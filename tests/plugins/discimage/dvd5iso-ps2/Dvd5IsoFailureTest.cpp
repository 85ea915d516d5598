// Every error path of dvd5iso-ps2, and damaged or hostile images, which must
// end in a "Code ..." message, never a crash, a hang or a huge allocation.
#include "Dvd5IsoSupport.h"
#include "FixtureBytes.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace dvd5;
using fixture::DiscMarker;
using fixture::MakePs2DiscImage;

using kit::Le32;

} // namespace

// EXTRACTLBA gets four names in turn: none, a file that is not there, an image without a disc
// marker and a file of two bytes. The last two share code 1101a, so a file too short for a header
// is reported like one with a wrong header.
TEST_F(Dvd5Iso, ListingFailures)
{
    dir.Write("PLAIN.ISO", MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::None}));
    dir.Write("TINY.ISO", "CD");
    const struct {
        std::string name, expected;
    } cases[] = {
        {"", "Code 100a - Error No BigFile Selected "},
        {"MISSING.ISO", "Code 101e - Error Opening " + dir.File("MISSING.ISO")},
        {"PLAIN.ISO", "Code 1101a - invalid file header " + dir.File("PLAIN.ISO")},
        {"TINY.ISO", "Code 1101a - invalid file header " + dir.File("TINY.ISO")},
    };
    for (const auto& c : cases) {
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
        // For the empty name this looks for a file called just -LSN.TXT.
        EXPECT_FALSE(dir.Exists(c.name + "-LSN.TXT")) << "no list for a refused image";
    }
}

TEST_F(Dvd5Iso, OutputsThatCannotBeCreated)
{
    // Names so long that the folder takes the image but not a list's working name.
    const std::size_t pidDigits = std::to_string(::getpid()).size();
    const std::string image = MakePs2DiscImage(kNestedFiles, {});
    // Both lengths give a finished list name of 249 bytes less the pid's digits: 241 + 8 for
    // -LSN.TXT, 236 + 13 for -Filelist.txt. Taking the digits off keeps the outcome the same for a
    // short and a long pid. In the second case the -LSN.TXT name is five bytes shorter than in the
    // first, so that list gets through and the error moves on to -Filelist.txt.
    for (const auto& [length, code, suffix] :
         {std::tuple{241 - pidDigits, "Code 1101c - Error Opening ", "-LSN.TXT"},
          std::tuple{236 - pidDigits, "Code 1101d - Error Opening ", "-Filelist.txt"}}) {
        const std::string name = std::string(length - 4, 'N') + ".ISO";
        dir.Write(name, image);
        const auto result = plugin.ExtractLba(dir.Path(), name);
        EXPECT_EQ(result.message, code + dir.File(name + suffix));
    }
}

TEST_F(Dvd5Iso, DvdImagesWithoutTheGeneratorsUdfPart)
{
    fixture::DiscLayout layout;
    const std::string dvd = MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::Dvd}, &layout);
    // Byte 65925 is byte 389 of sector 32. With file data starting at sector 40, the marker
    // patched in below overwrites none of it.
    const std::string plain = MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::None, .firstDataSector = 40});
    // The entry's first extent descriptor lies at +308 with its length first, so +312, patched in
    // the last case, is the block number.
    const std::uint32_t entry = layout.udfEntrySector.at("DATA\\B.DAT;1") * 2048;
    const struct {
        const char* label;
        std::string image;
        std::string expected;
    } cases[] = {
        {"DVD marker, no UDF", Patched(plain, 65925, "DVD"), "Code 1101h - Error!!! no UDF file entry of the DVD-ROM "
                                                             "generator points at a file in "},
        {"no file set descriptor", Patched(dvd, layout.partitionStart * 2048 + 48, std::string(16, 'x')),
         "Code 1101h - Error!!! no UDF file set descriptor (OSTA Compressed) in "},
        {"a file entry pointing elsewhere", Patched(dvd, entry + 312, Le32(7)),
         "Code 1101i - Error!!! the UDF file entries of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("DVD.ISO", c.image);
        const auto result = plugin.ExtractLba(dir.Path(), "DVD.ISO");
        EXPECT_TRUE(result.failed);
        // rfind with position 0 can only match at the start, so this is a prefix test; the rest of
        // the message may vary.
        EXPECT_EQ(result.message.rfind(c.expected, 0), 0u) << result.message;
    }
}

TEST_F(Dvd5Iso, DamagedImagesEndInAnError)
{
    fixture::DiscLayout cd, dvd;
    const std::string image = MakePs2DiscImage(kNestedFiles, {}, &cd);
    const std::string dvdImage = MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::Dvd}, &dvd);
    fixture::DiscLayout rr;
    const std::string rockRidge = MakePs2DiscImage(kNestedFiles, {.rockRidge = true}, &rr);
    // The root's own record: its one-byte name, SP (7 bytes), then CE with its length at +20.
    const std::size_t continuationLength = rr.directoryExtent.at("") * 2048 + 34 + 7 + 20;
    // The root's path table entry takes 10 bytes: eight fixed, a one-byte name and its padding.
    // The second entry therefore starts at +10, with its extent at +2 and its parent's number at
    // +6. Parent number 2 is that entry itself, which breaks the rule that parents come first.
    const std::size_t pathTable = cd.pathTableSector * 2048;
    const std::size_t data = cd.directoryExtent.at("DATA") * 2048;
    // The record of SUB inside DATA (after DATA's own two records).
    const std::size_t subRecord = data + 34 + 34;
    // SUB's identifier sector (blocks 2, 3, 4: root, DATA, SUB); its second
    // identifier (A.BIN) made a folder that is the root (block 5).
    const std::size_t aBinFid = (dvd.partitionStart + 4) * 2048 + 40;
    // Sector 16 is the primary descriptor, with the path table's size at +132 and its sector at
    // +140. DATA's own record holds its size at +10. A size of 100 ends inside SUB's record, which
    // runs from byte 68 to 104. The cut at 34000 still leaves bytes 32777 and 33792, which mark
    // the kind of disc. In the UDF cases, +4 of sector 256 is the anchor tag's checksum and +404
    // of the file set descriptor is the root directory's block.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a directory loop", Patched(image, subRecord + 2, Both32(cd.directoryExtent.at("DATA")))},
        {"a parent that does not come first", Patched(image, pathTable + 10 + 6, std::string("\x02\x00", 2))},
        {"a directory past the end", Patched(image, pathTable + 10 + 2, Le32(0x00FFFFFF))},
        {"a huge path table", Patched(image, 16 * 2048 + 132, Le32(0xFFFFFFF0))},
        {"a path table past the end", Patched(image, 16 * 2048 + 140, Le32(0x7FFFFFF0))},
        {"cut inside the directories", image.substr(0, data + 100)},
        {"cut behind the descriptor", image.substr(0, 34000)},
        {"a directory shorter than its records", Patched(image, data + 10, Both32(100))},
        {"a directory claiming 2 GiB", Patched(image, data + 10, Both32(0x80000000))},
        {"no UDF anchor", Patched(dvdImage, 256 * 2048 + 4, "x")},
        {"a UDF directory loop", Patched(Patched(dvdImage, aBinFid + 18, "\x02"), aBinFid + 24, Le32(5))},
        {"a UDF entry past the end", Patched(dvdImage, dvd.partitionStart * 2048 + 404, Le32(0x7FFFFF))},
        {"a Rock Ridge continuation area past its sector", Patched(rockRidge, continuationLength, Both32(4096))},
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

// Walks REBUILDLBA through its inputs in the order it misses them: the name, the NEW- image, the
// bytes that mark the disc, the relink list, the index. Each step supplies what the previous
// message asked for, so the order of the writes matters.
TEST_F(Dvd5Iso, ShrinkerFailuresLeaveTheImageAsItWas)
{
    const std::string image = MakePs2DiscImage(kNestedFiles, {});
    dir.Write("CD.ISO", image);
    const struct {
        std::string name, expected;
    } missing[] = {
        {"", "Code 400a - Error No BigFile Selected "},
        {"CD.ISO", "Code 401 - Error Opening " + dir.File("NEW-CD.ISO")},
    };
    for (const auto& c : missing)
        EXPECT_EQ(plugin.RebuildLba(dir.Path(), c.name).message, c.expected);
    // Too short to hold the bytes that mark its kind of disc (32777, 33792).
    const std::string cut = image.substr(0, 33000);
    // 33000 lies between the two marking bytes: 32777 can still be read, 33792 cannot.
    dir.Write("NEW-CD.ISO", cut);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "CD.ISO").message,
              "Code 401k - Error!!! " + dir.File("NEW-CD.ISO") +
                  " ends before byte 33792, where a disc image marks its kind; rebuild it from the listed image");
    EXPECT_TRUE(dir.Read("NEW-CD.ISO") == cut);
    dir.Write("NEW-CD.ISO", image);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "CD.ISO").message,
              "Code 402 - Error Opening " + dir.File("CD.ISO-relink-LSN.TXT"));
    // An empty list is enough to get past code 402, and the index is the next file found missing.
    dir.Write("CD.ISO-relink-LSN.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "CD.ISO").message, "Code 404- Error Opening " + dir.File("CD.ISO.tqx"));

    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "CD.ISO").failed);
    const auto listed = ReadList(dir.File("CD.ISO-LSN.TXT"), 3);
    LbaListEntry intoData = listed.back();
    // A valid position is that of the start sector inside a directory record. This one lies four
    // bytes into the file's own data, where a patch would damage the contents.
    intoData.lbaPos = intoData.startLba * 2048 + 4;
    // The first line is valid and only the second is wrong. The image must still come out
    // unchanged, so all lines have to be checked before the first one is patched.
    dir.Write("CD.ISO-relink-LSN.TXT", FormatLbaListLine(listed.front(), 3) + FormatLbaListLine(intoData, 3));
    const auto result = plugin.RebuildLba(dir.Path(), "CD.ISO");
    EXPECT_EQ(result.message.rfind("Code 4005 - Error!!! line 2 of " + dir.File("CD.ISO-relink-LSN.TXT") +
                                       " does not point at a file's directory record in " + dir.File("NEW-CD.ISO"),
                                   0),
              0u)
        << result.message;
    EXPECT_TRUE(dir.Read("NEW-CD.ISO") == image) << "nothing written";
}

TEST_F(Dvd5Iso, ShrinkerRefusesAUdfTreeThatCannotFollow)
{
    fixture::DiscLayout layout;
    const std::string dvd = MakePs2DiscImage(kNestedFiles, {.marker = DiscMarker::Dvd}, &layout);
    dir.Write("DVD.ISO", dvd);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DVD.ISO").failed);
    // The relink list is the unedited listing, so only the damage in the NEW- image can stop the
    // rebuild.
    dir.Write("DVD.ISO-relink-LSN.TXT", dir.Read("DVD.ISO-LSN.TXT"));

    // The 16 bytes at +48 are a character set's type byte and the 15 letters of "OSTA Compressed",
    // by which the descriptor is recognised.
    const std::string noFileSet = Patched(dvd, layout.partitionStart * 2048 + 48, std::string(16, 'x'));
    dir.Write("NEW-DVD.ISO", noFileSet);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "DVD.ISO").message,
              "Code 4006 - Error!!! no UDF file set descriptor (OSTA Compressed) in " + dir.File("NEW-DVD.ISO") +
                  "; is this a PS2 DVD image?");
    EXPECT_TRUE(dir.Read("NEW-DVD.ISO") == noFileSet);

    // An ISO file whose UDF entry holds other bytes than its record says.
    const Flavour& udf = ToolFlavours().back();
    ASSERT_TRUE(udf.udf);
    const std::string image = MakeToolImage(dir, udf, SourceFiles(false));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.ISO").failed);
    const auto listed = ReadList(dir.File("GAME.ISO-LSN.TXT"), 3);
    const LbaListEntry& file = listed.back();
    // lbaPos points at the record's start sector, two bytes into the record, so +8 is its size
    // field. One byte more than the UDF entry states is enough for a mismatch.
    const std::string mismatched = Patched(kit::ReadFile(image), file.lbaPos + 8, Both32(file.fileSize + 1));
    dir.Write("NEW-GAME.ISO", mismatched);
    dir.Write("GAME.ISO-relink-LSN.TXT", dir.Read("GAME.ISO-LSN.TXT"));
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.ISO");
    EXPECT_EQ(result.message.rfind("Code 4007 - Error!!! the UDF tree of " + dir.File("NEW-GAME.ISO") +
                                       " cannot follow the rebuilt files: the UDF file entry at sector ",
                                   0),
              0u)
        << result.message;
    EXPECT_TRUE(dir.Read("NEW-GAME.ISO") == mismatched);
}

TEST_F(Dvd5Iso, RefusesDataNoListedFileHolds)
{
    // An associated file is not listed; Rebuild File would leave its data behind.
    fixture::DiscLayout layout;
    // Flag 0x04 marks an associated file. Its ten bytes occupy a sector that no listed file
    // covers.
    dir.Write("ASSOC.ISO", MakePs2DiscImage({{"SYSTEM.CNF;1", Pattern(40, 1)}, {"ASSOC.DAT;1", Pattern(10, 2), 0x04}},
                                            {}, &layout));
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "ASSOC.ISO").message,
              "Code 1101m - Error!!! " + dir.File("ASSOC.ISO") + " cannot be rebuilt: a file of the ISO 9660 tree at sector " +
                  std::to_string(layout.extent.at("ASSOC.DAT;1")) +
                  " (10 bytes) is not listed, and Rebuild File would leave its data behind");

    // Hidden from the ISO 9660 tree, the file is not listed, and the rebuilt
    // image would not hold its data where the other tree points.
    if (!tools::Installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    const struct {
        const char* arguments;
        const char* tree;
    } cases[] = {
        {"-sysid PLAYSTATION -J -hide SECRET.BIN", "Joliet"},
        {"-sysid PLAYSTATION -udf -hide SECRET.BIN", "UDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        kit::ScratchFolder folder;
        tools::Tree files = SourceFiles(false);
        files["DATA/SECRET.BIN"] = Pattern(3000, 8);
        const std::string image = MakeToolImage(folder, {c.tree, "genisoimage", c.arguments, false, false}, files);
        // Makes sure the tool really hid the file from the primary tree; otherwise it would be
        // listed and there would be nothing to refuse.
        ASSERT_EQ(tools::IsoinfoFiles(image).count("/DATA/SECRET.BIN;1"), 0u);
        const auto result = plugin.ExtractLba(folder.Path(), "GAME.ISO");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 1101m - Error!!! " + image + " cannot be rebuilt: a file of the " +
                                           c.tree + " tree at sector ",
                                       0),
                  0u)
            << result.message;
    }
}

TEST_F(Dvd5Iso, ShrinkerRefusesARecordItCannotTellApart)
{
    // A.BIN and B.BIN share one extent (hard links); the Joliet tree names it
    // C.BIN, so no path tells which listed file it is. Unedited, both hold the
    // same bytes and C.BIN follows either; edited apart, the rebuild is refused.
    fixture::DiscLayout layout;
    std::string image = MakePs2DiscImage({{"A.BIN;1", Pattern(3000, 1)}, {"B.BIN;1", Pattern(3000, 2)}},
                                         {.joliet = true}, &layout);
    // Start and size, each in both byte orders, fill the 16 bytes from +2 of a directory record.
    // Writing them over B.BIN's makes it a second name for A.BIN's extent.
    const std::string shared = Both32(layout.extent.at("A.BIN;1")) + Both32(3000);
    image.replace(layout.recordOffset.at("B.BIN;1") + 2, 16, shared);
    // The name begins 33 bytes into a directory record, so stepping back from it gives the
    // record's start.
    const std::size_t joliet = image.find(fixture::detail::Ucs2("B.BIN")) - 33;
    image.replace(joliet + 2, 16, shared);
    // Five UCS-2 characters take 10 bytes before and after, so the record keeps its length and the
    // ones behind it stay in place.
    image.replace(joliet + 33, 10, fixture::detail::Ucs2("C.BIN"));
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited apart" : "unedited");
        kit::ScratchFolder folder;
        folder.Write("LINK.ISO", image);
        kit::StepRunner steps(plugin.Path(), folder.Path(), "LINK.ISO");
        ASSERT_EQ(steps.ExtractLba().message.str(), "");
        ASSERT_EQ(steps.ExtractFile().message.str(), "");
        // The new bytes have the old length, so the two files differ in contents alone and
        // comparing sizes would not tell them apart.
        if (edited)
            kit::WriteFile(folder.File("@LINK.ISO/B.BIN"), Pattern(3000, 3));
        ASSERT_EQ(steps.RebuildFile().message.str(), "");
        // Taken between the two rebuild steps: REBUILDLBA has to leave exactly what Rebuild File
        // wrote.
        const std::string rebuilt = folder.Read("NEW-LINK.ISO");
        const std::string message = steps.RebuildLba().message.str();
        if (!edited) {
            EXPECT_EQ(message, "");
            EXPECT_TRUE(tools::IsoinfoExtract(folder.File("NEW-LINK.ISO"), "/C.BIN", true) == Pattern(3000, 1));
            continue;
        }
        EXPECT_EQ(message, "Code 4008 - Error!!! the directory trees of " + folder.File("NEW-LINK.ISO") +
                               " cannot follow the rebuilt files: the Joliet record at byte " + std::to_string(joliet) +
                               ": C.BIN may be \\A.BIN or \\B.BIN, which differ after the rebuild");
        EXPECT_TRUE(folder.Read("NEW-LINK.ISO") == rebuilt) << "nothing patched";
    }
}
