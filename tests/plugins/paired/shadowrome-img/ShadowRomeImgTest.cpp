/*
 * Tests the shadowrome-img plugin, whose tables of start sector and sector count lie at fixed
 * places inside the game's executable. The name of the executable picks the region and the sixth
 * character of the IMG name picks one of its three tables. Extract lists one table and leaves an
 * empty NEW- copy of the executable; rebuilds for several IMG files then collect their patches in
 * that copy. The fixture builds executables with known records, so each test can tell which table
 * was read and which bytes were changed.
 */
#include "SharedTableRoundTrip.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "ShadowRomeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixture::Hex8;
using fixture::kRomeTables;

constexpr char kUsExe[] = "SLUS_209.02";

class ShadowRomeImg : public kit::PairedPluginTest {
protected:
    // The executable takes the place of the table file, so the list, the index and the relink list
    // carry its name and not that of the IMG.
    ShadowRomeImg() : PairedPluginTest("shadowrome-img", "IMAGE0.IMG", kUsExe) {}

    // Region and table both follow from the file names, so these two helpers let a test choose
    // both names of the pair.
    kit::StepResult ExtractPair(const std::string& img, const std::string& exe)
    {
        return plugin.ExtractLba(dir.Path(), img, dir.Path(), exe);
    }
    kit::StepResult RebuildPair(const std::string& img, const std::string& exe)
    {
        return plugin.RebuildLba(dir.Path(), img, dir.Path(), exe);
    }
};

// Each table's first record is the table's number in sectors.
std::string RegionExe(const char* exeName)
{
    std::vector<fixture::RomeTableRecords> tables;
    // The loop must run by reference: RomeTableRecords keeps a reference to its table, and a copy
    // made per turn would be gone when ShadowRomeExe reads it. The records after the first have
    // length 0 at sector 1.
    for (const auto& table : kRomeTables)
        if (std::string(table.exeName) == exeName)
            tables.push_back({table, {{table.count, 2}}, 1});
    return fixture::ShadowRomeExe(tables);
}

} // namespace

TEST_F(ShadowRomeImg, ExportValues)
{
    // The filter *9.* matches both names the tables know, SLES_529.50 and SLUS_209.02, as each has
    // a 9 before the dot.
    kit::ExpectExports(plugin, {.fileId = "PS2 Shadow Of Rome pal|ntsc *.ELF | *.IMG",
                                .open1 = "IMG(*.IMG)|*.IMG|All files (*.*)|*.*|",
                                .open2 = "ELF File(*9.*)|*9.*|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "ELF Header", "", "", ""}});
}

TEST_F(ShadowRomeImg, TheRegionAndTheSixthCharacterPickTheTable)
{
    for (const auto& table : kRomeTables) {
        dir.Write(table.exeName, RegionExe(table.exeName));
        // An empty IMG is enough here, although the first record lists two sectors far beyond its
        // end.
        dir.Write(table.imgName, "");
        const auto result = ExtractPair(table.imgName, table.exeName);
        ASSERT_FALSE(result.failed) << table.exeName << " " << table.imgName << ": " << result.message;
        // The list is named after the executable, so each IMG of a region overwrites the list of
        // the one before; it has to be read inside the loop.
        const auto entries = kit::ReadList(dir.File(std::string(table.exeName) + "-LBA.TXT"), 3);
        ASSERT_EQ(entries.size(), table.count);
        // The first start is the table's own record count times 2048, for example 622 * 2048 for
        // the first table, so a list read from the wrong place gives another number.
        EXPECT_EQ(entries[0].startLba, table.count * 2048u);
        EXPECT_EQ(entries[0].fileSize, 2u * 2048);
        EXPECT_EQ(entries[0].lbaPos, table.offset);
        EXPECT_EQ(entries[1].lbaPos, table.offset + 8);
        // Entries of IMAGE0 take their extension from the data and fall back to dat when there is
        // none to read, while the other two tables get the fixed PSS.
        EXPECT_EQ(entries[1].fileName, table.imgName[5] == '0' ? "FILE0001.dat" : "FILE0001.PSS");
    }
}

TEST_F(ShadowRomeImg, TheFirstTablesExtensionsAreTheEntriesFirstBytes)
{
    kit::FixtureBytes img;
    // The explicit lengths keep the zero bytes inside the text, which a plain literal would cut
    // off.
    img.Raw("TIM2 picture").At(2048).Raw("a/bc").At(4096).Raw(std::string_view("x y\0z", 5));
    img.At(6144).Raw(std::string_view("\0abc", 4)).At(8192).Raw("end");
    // Records 0 to 4 take one sector each, in step with the texts placed every 2048 bytes. The
    // remaining records start at sector 5, byte 10240, past the end of the IMG at 8195.
    dir.Write(kUsExe, fixture::ShadowRomeExe({{kRomeTables[3], {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 5}}));
    dir.Write("IMAGE0.IMG", img.Bytes());
    ASSERT_FALSE(Extract().failed);
    const auto entries = kit::ReadList(dir.File(std::string(kUsExe) + "-LBA.TXT"), 3);
    ASSERT_EQ(entries.size(), 623u);
    // Up to four bytes count, and a zero byte ends them: "x y" stops at the zero and its blank
    // turns into an underscore, a slash turns into a backslash, and a leading zero leaves nothing
    // after the dot. "end" has only three bytes before the file stops, so it falls back to dat.
    const char* expected[] = {"FILE0000.TIM2", "FILE0001.a\\bc", "FILE0002.x_y", "FILE0003.", "FILE0004.dat",
                              "FILE0005.dat"};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(entries[i].fileName, expected[i]) << "three bytes are no extension, nor bytes past the end";
}

// Names are compared in any case: the file system keeps the disc's case or not.
TEST_F(ShadowRomeImg, NamesThatPickNoTableAreRefused)
{
    // All four files have the same valid content, so only the name can make the difference.
    for (const char* exe : {kUsExe, "slus_209.02.elf", "SLUS_209.0", "SLUS_213.31"})
        dir.Write(exe, RegionExe(kUsExe));
    for (const char* img : {"image1.img", "IMAGE3.IMG", "IMG"})
        dir.Write(img, "");
    const struct {
        const char *img, *exe, *message;  // message empty: listed
    } cases[] = {
        {"image1.img", "slus_209.02.elf", ""},
        {"IMAGE3.IMG", kUsExe, "Code 9991 - Invaild DAT File IMAGE3.IMG"},
        {"IMG", kUsExe, "Code 9991 - Invaild DAT File IMG"},
        {"image1.img", "SLUS_209.0", "Code 999 - Invaild ELF File SLUS_209.0"},
        {"image1.img", "SLUS_213.31", "Code 999 - Invaild ELF File SLUS_213.31"},
    };
    for (const auto& c : cases) {
        // Removes a copy left by an earlier case with the same executable, so the check below
        // speaks for this case alone.
        std::filesystem::remove(dir.File(std::string("NEW-") + c.exe));
        EXPECT_EQ(ExtractPair(c.img, c.exe).message, c.message) << c.img << " with " << c.exe;
        EXPECT_EQ(dir.Exists(std::string("NEW-") + c.exe), *c.message == '\0') << "the copy only after a listing";
    }
}

TEST_F(ShadowRomeImg, BadExecutablesEndInAnError)
{
    const auto& table = kRomeTables[3];
    const std::string valid = fixture::ShadowRomeExe({{table, {{1, 1}}}});
    // Changes the last of the four ELF magic bytes from F to f and leaves everything else valid.
    std::string notElf = valid;
    notElf[3] = 'f';
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File(kUsExe) + ": ";
    // The 623 records need bytes 3516448 to 3521432, and the cut leaves 3521431, one byte short.
    const struct {
        std::string exe, message;
    } cases[] = {
        {notElf, "Code 101a - invalid file header " + dir.File(kUsExe)},
        {valid.substr(0, table.offset + 8 * 622 + 7),
         damaged + "the entry table of 623 records at 3516448 does not fit in the file (3521431 bytes)"},
        // 2^21 sectors are 4 GiB, more than a list holds.
        {fixture::ShadowRomeExe({{table, {{1, 1}, {1, 0x200000}}}}),
         "Code 101o - Error!!! the size of entry 1 of " + dir.File(kUsExe) +
             ", 2097152 units of 2048 bytes, lies beyond the 4 GiB a list can hold; the table is damaged or not of "
             "this format"},
    };
    // The IMG has to exist, or its own open error could come in place of the one under test.
    dir.Write("IMAGE0.IMG", "");
    for (const auto& c : cases) {
        dir.Write(kUsExe, c.exe);
        EXPECT_EQ(Extract().message, c.message);
        EXPECT_FALSE(dir.Exists(std::string(kUsExe) + "-LBA.TXT"));
        EXPECT_FALSE(dir.Exists(std::string("NEW-") + kUsExe));
    }
}

TEST_F(ShadowRomeImg, Failures)
{
    const std::string& d = dir.Path();
    dir.Write(kUsExe, RegionExe(kUsExe));
    EXPECT_EQ(plugin.ExtractLba(d, "", d, kUsExe).message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "IMAGE0.IMG", d, "").message, "Code 100b - Error No TableFile Selected ");
    // The extra letter still passes the check of the name, so the missing file is reported and not
    // an invalid one.
    EXPECT_EQ(plugin.ExtractLba(d, "IMAGE0.IMG", d, "SLUS_209.02X").message,
              "Code 101 - Error Opening " + dir.File("SLUS_209.02X"));
    // The executable exists by now, so this shows that the IMG is opened too and that its absence
    // leaves no NEW- copy behind.
    EXPECT_EQ(Extract().message, "Code 104 - Error Opening " + dir.File("IMAGE0.IMG"));
    EXPECT_FALSE(dir.Exists(std::string("NEW-") + kUsExe));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, kUsExe).message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "IMAGE0.IMG", d, "").message, "Code 400b - Error No TableFile Selected ");
    // From here each step adds the file that was missing before. A rebuild asks for the NEW- copy,
    // then the relink list, then the index, and for the original executable after those.
    EXPECT_EQ(Rebuild().message, "Code 401 - Error Opening " + dir.File("NEW-SLUS_209.02"));
    dir.Write("NEW-SLUS_209.02", "");
    EXPECT_EQ(Rebuild().message, "Code 402 - Error Opening " + dir.File("SLUS_209.02-relink-LBA.TXT"));
    dir.Write("SLUS_209.02-relink-LBA.TXT", "00000000|00000800|" + Hex8(kRomeTables[3].offset) + "|FILE0000.dat\r\n");
    EXPECT_EQ(Rebuild().message, "Code 404- Error Opening " + dir.File("SLUS_209.02.tqx"));
    // This name has all the helper files but no executable of its own, which is what it takes to
    // reach the last of the open errors.
    dir.Write("NEW-SLUS_209.09", "");
    dir.Write("SLUS_209.09-relink-LBA.TXT", "");
    dir.Write("SLUS_209.09.tqx", "");
    EXPECT_EQ(RebuildPair("IMAGE0.IMG", "SLUS_209.09").message, "Code 405- Error Opening " + dir.File("SLUS_209.09"));
    EXPECT_EQ(dir.Read("NEW-SLUS_209.02"), "") << "no failed rebuild touched the copy";
}

// Lengths are stored in whole sectors: a partial sector counts whole, since
// Rebuild File padded every entry to one.
TEST_F(ShadowRomeImg, RebuildsOfTwoImgFilesRoundUpAndCollectInOneCopy)
{
    const std::string exe = RegionExe(kUsExe);
    dir.Write(kUsExe, exe);
    dir.Write("IMAGE0.IMG", "");
    ASSERT_FALSE(ExtractPair("IMAGE0.IMG", kUsExe).failed);
    // A rebuild has to find this copy and fill it from the executable the first time, because an
    // empty file has no records to patch.
    ASSERT_EQ(dir.Read("NEW-SLUS_209.02"), "") << "the listing leaves an empty copy for the rebuilds";

    const std::size_t first = fixture::RomeRecordOffset(kRomeTables[3], 0);
    // Record 2 of the IMAGE2 table lies at 3521680 + 2 * 8, in another table than the first patch,
    // so the two rebuilds cannot touch the same bytes.
    const std::size_t other = fixture::RomeRecordOffset(kRomeTables[5], 2);
    // The start 0x1000 is sector 2, and the length 0x1388 is 5000 bytes, which fills two sectors
    // and part of a third.
    dir.Write("SLUS_209.02-relink-LBA.TXT", "00001000|00001388|" + Hex8(first) + "|FILE0000.dat\r\n");
    auto result = RebuildPair("IMAGE0.IMG", kUsExe);
    ASSERT_FALSE(result.failed) << result.message;
    dir.Write("SLUS_209.02-relink-LBA.TXT", "00002800|00000800|" + Hex8(other) + "|FILE0002.PSS\r\n");
    // The second rebuild has to continue from the copy as it stands; starting again from the
    // executable would lose the patch made for IMAGE0.
    result = RebuildPair("IMAGE2.IMG", kUsExe);
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-SLUS_209.02");
    ASSERT_EQ(patched.size(), exe.size());
    EXPECT_EQ(kit::LoadU32LE(patched, first), 2u);
    EXPECT_EQ(kit::LoadU32LE(patched, first + 4), 3u) << "5000 bytes need 3 sectors";
    EXPECT_EQ(kit::LoadU32LE(patched, other), 5u);
    EXPECT_EQ(kit::LoadU32LE(patched, other + 4), 1u);
    std::string masked = patched;
    // Putting the original eight bytes back at both records lets one comparison cover all other
    // bytes of the copy.
    masked.replace(first, 8, exe, first, 8);
    masked.replace(other, 8, exe, other, 8);
    EXPECT_TRUE(masked == exe) << "every other byte stays";
    EXPECT_TRUE(dir.Read(kUsExe) == exe) << "the executable itself is never changed";

    // 0x801 is one byte past a sector boundary and cannot be stored as a sector number, so it is
    // refused and not rounded as a length would be.
    dir.Write("SLUS_209.02-relink-LBA.TXT", "00000801|00000800|" + Hex8(first) + "|FILE0000.dat\r\n");
    EXPECT_EQ(RebuildPair("IMAGE0.IMG", kUsExe).message.rfind("Code 408s - ", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-SLUS_209.02") == patched) << "a refused rebuild keeps the earlier copy";
}

TEST_F(ShadowRomeImg, RoundTripThroughTheFourSteps)
{
    // Three payloads of 3004, 2 and 5000 bytes fill 2, 1 and 3 sectors. The other 619 records of
    // this table stay empty, and the expected data is padded to whole sectors because the table
    // cannot express a shorter length.
    const auto pair = fixture::MakeShadowRomePair(kRomeTables[0], {"TIM2" + std::string(3000, 'a'), "bb",
                                                                  std::string(5000, 'c')});
    dir.Write("SLES_529.50", pair.exe);
    dir.Write("IMAGE0.IMG", pair.data);
    // The table holds whole sectors, so the entry grows by whole sectors to list again as edited.
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "IMAGE0.IMG", "SLES_529.50", pair.entryData, 3,
                                             kit::ListsNamedAfter::TableFile,
                                             [](const std::string& folder) { kit::GrowFirstEntry(folder, 4096); }),
              "");
}
