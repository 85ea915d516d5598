/*
 * Checks the onepiece-foa plug-in, which scans a fixed area of a PS2 executable for 12-byte
 * records and lists the entries of FILES.FOA from them. The tests build executables with records
 * at chosen addresses, run the extract or rebuild step, and compare the list, the index, the error
 * or the patched copy. Holes and zero words between records must be passed over, and the end of
 * the area decides which records still count. A rebuild uses the record position from the list to
 * patch size and start in a copy of the executable.
 */
#include "ListFile.h"
#include "OnePieceFixture.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::FoaRecord;
using fixture::Hex8;
using fixture::kFoaScanEnd;
using fixture::kFoaScanStart;

class OnePieceFoa : public kit::PairedPluginTest {
protected:
    OnePieceFoa() : PairedPluginTest("onepiece-foa", "FILES.FOA", "SLPS_255.45") {}

    std::string Listed() { return dir.Read("SLPS_255.45-LBA.TXT"); }
};

// Builds one expected list row. The position is that of the record's first word, the name address,
// and not of the start word; the rebuild finds size and start 4 and 8 bytes after it. The ull
// makes the product 64 bits wide, so a large sector number does not wrap.
std::string Line(std::uint32_t sector, std::uint32_t size, std::size_t lbaPos, const std::string& name)
{
    return Hex8(sector * 2048ull) + "|" + Hex8(size) + "|" + Hex8(lbaPos) + "|" + name + "\r\n";
}

} // namespace

TEST_F(OnePieceFoa, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Fighting For One Piece *.ELF|*.FOA",
                                .open1 = "FILES File(*.FOA)|*.FOA|All files (*.*)|*.*|",
                                .open2 = "SLPS_255.45 File(*.45)|*.45|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "ELF Header", "", "", ""}});
}

// The data file is never opened: it need not exist.
TEST_F(OnePieceFoa, ListsRecordsByStartPastHolesAndGapWords)
{
    const std::size_t s = kFoaScanStart;
    // Eight zero bytes separate the hole from the record at s + 32, which has the lowest start and
    // so is listed first. The two records on sector 5 keep their table order, and the one of size
    // 0 is still listed.
    dir.Write("SLPS_255.45", fixture::OnePieceExe({
                                 {s, "b.bin", 20, 5},
                                 {s + 12, "hole", 0xFFFFFFFF, 1},
                                 {s + 24 + 8, "snd/a b.vag", 100, 2},
                                 {s + 44, "same.bin", 0, 5},
                             }));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    // Slashes in names become backslashes and spaces become underscores; the number in front
    // follows the sorted order, not the place in the executable.
    EXPECT_EQ(Listed(), Line(2, 100, s + 32, "000000-snd\\a_b.vag") + Line(5, 20, s, "000001-b.bin") +
                            Line(5, 0, s + 44, "000002-same.bin"));
    EXPECT_EQ(dir.Read("SLPS_255.45.tqx"), fixture::IndexOf({2 * 2048, 5 * 2048, 5 * 2048}));
}

TEST_F(OnePieceFoa, WhereTheScanEnds)
{
    // How the scan arrives decides the result: a record at kFoaScanEnd is read when zero words
    // lead up to it, but not when another record ends right there. After zero words a record may
    // begin up to 4 bytes past the end, but not 8.
    const struct {
        std::vector<FoaRecord> records;
        std::string listed;
    } cases[] = {
        // A record reached by gap words at the end is read; the scan ends after it.
        {{{kFoaScanEnd, "edge", 1, 1}, {kFoaScanEnd + 12, "never", 1, 1}}, Line(1, 1, kFoaScanEnd, "000000-edge")},
        {{{kFoaScanEnd + 4, "after", 1, 1}}, Line(1, 1, kFoaScanEnd + 4, "000000-after")},
        {{{kFoaScanEnd + 8, "never", 1, 1}}, ""},
        // A record that ends at the area's end stops the scan.
        {{{kFoaScanEnd - 12, "last", 1, 1}, {kFoaScanEnd, "never", 1, 1}}, Line(1, 1, kFoaScanEnd - 12, "000000-last")},
        {{}, ""},
    };
    // An executable without records is no error; it gives an empty list.
    for (const auto& c : cases) {
        dir.Write("SLPS_255.45", fixture::OnePieceExe(c.records));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(Listed(), c.listed);
    }
}

TEST_F(OnePieceFoa, BadExecutablesEndInAnError)
{
    const std::string exe = "SLPS_255.45";
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File(exe) + ": ";
    const std::string valid = fixture::OnePieceExe({{kFoaScanStart, "a", 1, 1}});
    // Changing one letter of the ELF signature is enough to have the file refused.
    std::string notElf = valid;
    notElf[1] = 'e';
    // The file cut at kFoaScanStart + 6 still holds the name address but just two bytes of the
    // size at 4023636. The one cut at kFoaScanEnd has zeros up to there, so the first read beyond
    // them fails. In the last case the name address is 1, and taking the base 0xFF000 from it
    // would go below zero. The literal "\x7F" "EL" is split because E is a hex digit and would
    // otherwise join the escape.
    const struct {
        std::string bytes, message;
    } cases[] = {
        {notElf, "Code 101a - invalid file header " + dir.File(exe)},
        {"\x7F" "EL", "Code 101a - invalid file header " + dir.File(exe)},
        {fixture::OnePieceExe({{kFoaScanStart, "a", 1, 1}}).substr(0, kFoaScanStart + 6),
         damaged + "a read at 4023636 (4 bytes) lies past the end of the file (4023638 bytes)"},
        {fixture::OnePieceExe({}).substr(0, kFoaScanEnd), damaged + "a read at 4077708 (4 bytes) lies past the end of the file (4077708 bytes)"},
        {fixture::OnePieceExe({{kFoaScanStart + 16, "", 1, 1}}).replace(kFoaScanStart + 16, 4, "\x01\0\0\0", 4),
         "Code 101n - Error!!! the name of entry 0 lies at 00000001, below the base 000FF000 of " + dir.File(exe) +
             "; the executable is damaged or not the build this plug-in reads"},
    };
    for (const auto& c : cases) {
        dir.Write(exe, c.bytes);
        EXPECT_EQ(Extract().message, c.message);
        // A refused executable must not leave a list behind.
        EXPECT_FALSE(dir.Exists(exe + "-LBA.TXT"));
    }
}

TEST_F(OnePieceFoa, Failures)
{
    dir.Write("SLPS_255.45", fixture::OnePieceExe({{kFoaScanStart, "a", 1, 1}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"FILES.FOA", "SLPS_255.45", "NONE.45", "GONE.45"});
}

TEST_F(OnePieceFoa, RebuildPatchesSizeAndStartOfACopyOnly)
{
    const std::size_t first = kFoaScanStart, second = kFoaScanStart + 40;
    const std::string exe = fixture::OnePieceExe({{first, "a", 1, 1}, {second, "b", 2, 2}});
    // 0x1388 is 5000, the new size of the first entry, and the start 0x2000 of the second becomes
    // sector 4.
    ASSERT_TRUE(ListAndRebuild(exe, "00000000|00001388|" + Hex8(first) + "|000000-a\r\n"
                                    "00002000|00000002|" + Hex8(second) + "|000001-b\r\n", kit::Rebuilds::Once));

    const std::string patched = dir.Read("NEW-SLPS_255.45");
    ASSERT_EQ(patched.size(), exe.size());
    EXPECT_EQ(kit::LoadU32LE(patched, first + 4), 5000u);
    EXPECT_EQ(kit::LoadU32LE(patched, first + 8), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, second + 8), 4u);
    std::string masked = patched;
    // Size and start are neighbours, so eight bytes from offset 4 of each record cover both
    // patched words.
    masked.replace(first + 4, 8, exe, first + 4, 8);
    masked.replace(second + 4, 8, exe, second + 4, 8);
    EXPECT_TRUE(masked == exe) << "name addresses and every other byte stay";
    EXPECT_TRUE(dir.Read("SLPS_255.45") == exe) << "the executable itself is never changed";
}

TEST_F(OnePieceFoa, RoundTripThroughTheFourSteps)
{
    // The data file holds the payloads in reverse record order, so lvl/c is listed first;
    // entryData is already in list order, as the check needs it.
    const auto pair = fixture::MakeOnePiecePair(
        {{"snd/a b.vag", std::string(3000, 'a')}, {"b.bin", "bb"}, {"lvl/c", std::string(5000, 'c')}});
    dir.Write("SLPS_255.45", pair.exe);
    dir.Write("FILES.FOA", pair.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "FILES.FOA", "SLPS_255.45", pair.entryData},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
