/*
 * Checks how the guitarhero-ark plug-in lists the entries of an HDR table, patches a new copy of
 * it and turns down damaged headers. A list line holds start, size, the file offset of the 20-byte
 * entry and a path joined from a folder name and a file name. Because the name block varies in
 * length, the tests take entry offsets from the fixture's layout. The patch step needs the relink
 * list and also the rebuilt archive, whose length goes into the header, so tests of that step put
 * both in place after listing.
 */
#include "ArkHdrFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class GuitarHeroArk : public kit::PairedPluginTest {
protected:
    GuitarHeroArk() : PairedPluginTest("guitarhero-ark", "MAIN.ARK", "MAIN.HDR") {}
};

using kit::Hex8;

} // namespace

TEST_F(GuitarHeroArk, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Guitar Hero MAIN *hdr|*.ark ",
                                .open1 = "ARK File(*.ARK)|*.ARK|All files (*.*)|*.*|",
                                .open2 = "HDR File(*.HDR)|*.HDR|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".ark", ".hdr"}});
}

TEST_F(GuitarHeroArk, ListsByStartWithFolderDotsTurnedIntoX)
{
    // The names take 23 bytes, so the entry table starts at 20 + 23 + 4 + 16 + 4 = 67 = 0x43, an
    // offset that is not aligned to four bytes.
    fixture::HdrLayout layout;
    dir.Write("MAIN.HDR", fixture::ArkHdr({".", "a.b/c", "song.vag", "x.mid"},
                                          {{0x300, 2, 1, 0x10}, {0x100, 3, 0, 0x20}, {0x300, 3, 0, 0x30}}, 0, &layout));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    const std::size_t e = layout.entryTable;
    // Entry 1 comes first for its lower start, while entries 0 and 2 share 0x300 and stay in table
    // order. Dots change only in the folder part: "a.b/c" becomes "axb\c", but song.vag keeps its
    // dot.
    EXPECT_EQ(dir.Read("MAIN.HDR-LBA.TXT"), "00000100|00000020|" + Hex8(e + 20) + "|x\\x.mid\r\n"
                                            "00000300|00000010|" + Hex8(e) + "|axb\\c\\song.vag\r\n"
                                            "00000300|00000030|" + Hex8(e + 40) + "|x\\x.mid\r\n");
}

TEST_F(GuitarHeroArk, RebuildPatchesEntriesAndTheArchiveSize)
{
    fixture::HdrLayout layout;
    const std::string table = fixture::ArkHdr({"f", "a", "b"}, {{0x10, 1, 0, 1}, {0x0, 2, 0, 2}}, 0x11, &layout);
    const std::size_t e = layout.entryTable;
    dir.Write("MAIN.HDR", table);
    // The length 0x1234 differs from the 0x1200 at which the last listed entry ends, so the header
    // check below shows that the size comes from the file itself.
    dir.Write("NEW-MAIN.ARK", std::string(0x1234, 'n'));
    ASSERT_FALSE(Extract().failed);
    // Takes the place of the list that the data rebuild would leave. Its lines are in start order,
    // entry 1 before entry 0, so each line must be matched to its entry by the position column.
    dir.Write("MAIN.HDR-relink-LBA.TXT",
              "00000000|00000002|" + Hex8(e + 20) + "|f\\b\r\n00000800|00000A00|" + Hex8(e) + "|f\\a\r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;
    const std::string patched = dir.Read("NEW-MAIN.HDR");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 12), 0x1234u);
    EXPECT_EQ(kit::LoadU32LE(patched, e), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(patched, e + 12), 0xA00u);
    std::string masked = patched;
    // These are the archive size at 12 and the start and size of both entries, at +0 and +12 in
    // each. With the old words put back, any other changed byte shows up.
    for (std::size_t at : {std::size_t{12}, e, e + 12, e + 20, e + 32})
        masked.replace(at, 4, table, at, 4);
    EXPECT_TRUE(masked == table) << "name indexes and the kept words stay";
}

TEST_F(GuitarHeroArk, RebuildWithoutTheRebuiltArchiveLeavesNoCopy)
{
    dir.Write("MAIN.HDR", fixture::ArkHdr({"f", "a"}, {{0x0, 1, 0, 1}}));
    ASSERT_FALSE(Extract().failed);
    // An unchanged but valid relink list leaves the absent archive as the only reason to fail.
    dir.Write("MAIN.HDR-relink-LBA.TXT", dir.Read("MAIN.HDR-LBA.TXT"));
    EXPECT_EQ(Rebuild().message, "Code 407- Error!!! Opening [" + dir.File("NEW-MAIN.ARK") + "]");
    EXPECT_FALSE(dir.Exists("NEW-MAIN.HDR")) << "no half-patched copy";
}

TEST_F(GuitarHeroArk, AnArchiveTooLargeForTheSizeFieldIsRefused)
{
    dir.Write("MAIN.HDR", fixture::ArkHdr({"f", "a"}, {{0x0, 1, 0, 1}}));
    ASSERT_FALSE(Extract().failed);
    dir.Write("MAIN.HDR-relink-LBA.TXT", dir.Read("MAIN.HDR-LBA.TXT"));
    // resize_file needs an existing file, so an empty one is made first.
    dir.Write("NEW-MAIN.ARK", "");
    // 5368709120 is above the 32-bit limit of 4294967295; cut to 32 bits it would be stored as
    // 1073741824, a plausible but wrong size.
    std::filesystem::resize_file(dir.File("NEW-MAIN.ARK"), 5368709120ull); // sparse, 5 GiB
    const std::string message = Rebuild().message;
    const std::string expected = "Code 408 - Error!!! the rebuilt archive " + dir.File("NEW-MAIN.ARK") + " is 5368709120";
    // Only the start of the message is compared; a failure prints the whole text.
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    EXPECT_FALSE(dir.Exists("NEW-MAIN.HDR"));
}

TEST_F(GuitarHeroArk, Failures)
{
    dir.Write("MAIN.HDR", fixture::ArkHdr({"f", "a"}, {{0x0, 1, 0, 1}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"MAIN.ARK", "MAIN.HDR", "NONE.HDR", "GONE.HDR"});
}

TEST_F(GuitarHeroArk, HostileHeadersEndInAnError)
{
    const std::string valid = fixture::ArkHdr({"f", "a"}, {{0x0, 1, 0, 1}});
    // Overwrites four bytes in a copy of the valid header, low byte first, so the length and the
    // other fields stay as they were.
    auto withWord = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = valid;
        const std::string word = kit::FixtureBytes().U32LE(value).Bytes();
        bytes.replace(at, 4, word);
        return bytes;
    };
    // Name block "f\0a\0" (4 bytes) at 20; K at 24, offsets at 28; N at 36; entry at 40.
    const struct {
        // The count 0x40000000 times 4 bytes is exactly 2^32, which would wrap to 0 in 32-bit
        // arithmetic and seem to fit. Offset 9 lies outside the 4-byte block, while offset 3 lies
        // inside it, on the last NUL at byte 23; turning that into "z" leaves the name without an
        // end. The last table has 59 bytes where its one entry ends at 60.
        std::string table, what;
    } cases[] = {
        {withWord(16, 0xFFFFFFF0), "the name block at 20 (4294967280 bytes)"},
        {withWord(24, 0x40000000), "the name-offset table of 1073741824 records at 28"},
        {withWord(36, 0xFFFFFFFF), "the entry table of 4294967295 records at 40"},
        {withWord(44, 7), "entry 0 names index 7 of 2 names"},
        {withWord(32, 9), "entry 0: a name offset lies past the name block"},
        {withWord(32, 3).replace(23, 1, "z"), "entry 0: a name runs past the end of the name block"},
        {valid.substr(0, valid.size() - 1), "the entry table of 1 records at 40"},
    };
    for (const auto& c : cases) {
        dir.Write("MAIN.HDR", c.table);
        const std::string message = Extract().message;
        EXPECT_EQ(
            message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("MAIN.HDR") + ": " + c.what, 0),
            0u)
            << message;
    }
}

TEST_F(GuitarHeroArk, RoundTripThroughTheFourSteps)
{
    // The data lies back to back at 0, 3000 and 3002, while the table holds the entries in
    // reverse. The payloads are handed over in offset order, which is also the order of the list.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"one.vag", std::string(3000, 'a')}, {"two.mid", "bb"}, {"three.bik", std::string(5000, 'c')}};
    const auto pair = fixture::ArkPair(files);
    dir.Write("MAIN.HDR", pair.hdr);
    dir.Write("MAIN.ARK", pair.ark);
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "MAIN.ARK", "MAIN.HDR", {files[0].second, files[1].second, files[2].second}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
