/*
 * Checks the plug-in that lists the entries of one data file from a shared SPK ROM table and later
 * writes new starts and sizes into a copy of that table. The tests build small ROMs with
 * fixture::SpkRom in a scratch folder, run the steps and compare messages and written files.
 * Extraction leaves a list and a .tqx index named after the data file, and an empty NEW- copy
 * named after the ROM. A rebuild needs the index, the copy and a relink list, so data files of one
 * ROM share the copy but keep their own lists.
 */
#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"
#include "SharedTableRoundTrip.h"
#include "SpkRomFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Siren2Spk : public kit::PairedPluginTest {
protected:
    Siren2Spk() : PairedPluginTest("siren2-spk", "DATA.000", "DATA.ROM") {}

    kit::StepResult ExtractData(const std::string& data)
    {
        return plugin.ExtractLba(dir.Path(), data, dir.Path(), "DATA.ROM");
    }
    kit::StepResult RebuildData(const std::string& data)
    {
        return plugin.RebuildLba(dir.Path(), data, dir.Path(), "DATA.ROM");
    }
};

} // namespace

TEST_F(Siren2Spk, ExportValues)
{
    // The padding of 2048 is the same boundary on which fixture::SpkDataFile starts its entries.
    kit::ExpectExports(plugin, {.fileId = "PS2 Forbidden Siren 2 SPK ROM V2.0 *.rom|*.000 ",
                                .open1 = "ROM File(*.000)|*.0*|All files (*.*)|*.*|",
                                .open2 = "SPK File(*.ROM)|*.ROM|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 3,
                                .trailer = {"", "", "", "SLPK Header", "", "", ""}});
}

TEST_F(Siren2Spk, ListsOnlyTheChosenDataFilesEntriesByStart)
{
    // Records are picked by the exact data-file name, so DATA.001 and the lower-case data.000 drop
    // out. Two of the three left share start 0x1000, which shows how ties fall: snd/b.vag stays
    // ahead of same/start, as in the table.
    dir.Write("DATA.ROM", fixture::SpkRom({
                              {"snd/b.vag", "DATA.000", 0x1000, 0x30000010},
                              {"a.bin", "DATA.001", 0x0, 0x5},
                              {"first", "DATA.000", 0x0, 0x7},
                              {"same/start", "DATA.000", 0x1000, 0xF0000020},
                              {"case", "data.000", 0x800, 0x1},
                          }));
    dir.Write("DATA.000", "");
    const auto result = ExtractData("DATA.000");
    ASSERT_FALSE(result.failed) << result.message;
    // The columns are start, size, position of the start word, and name. Record 2 begins at 32 +
    // 16 * 2 = 0x40 and its start word lies 8 bytes on, hence 0x48 for "first". Flags are cut from
    // the size, so 0x30000010 is listed as 0x10.
    EXPECT_EQ(dir.Read("DATA.000-LBA.TXT"), "00000000|00000007|00000048|DATA.000\\first\r\n"
                                            "00001000|00000010|00000028|DATA.000\\snd\\b.vag\r\n"
                                            "00001000|00000020|00000058|DATA.000\\same\\start\r\n");
    kit::FixtureBytes index;
    // The index takes 12 bytes per listed entry, in list order: the start, then eight fixed bytes.
    for (std::uint32_t start : {0x0u, 0x1000u, 0x1000u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("DATA.000.tqx"), index.Bytes());
    EXPECT_EQ(dir.Read("NEW-DATA.ROM"), "") << "the shared copy is made empty beside the ROM file";

    dir.Write("DATA.002", "");
    ASSERT_FALSE(ExtractData("DATA.002").failed);
    EXPECT_EQ(dir.Read("DATA.002-LBA.TXT"), "") << "a data file with no records lists nothing";
}

TEST_F(Siren2Spk, ATableWithoutItsMagicIsRefused)
{
    // The first ROM ends before the fourth magic byte. The second is longer than the 32-byte
    // header, so its wrong letter, not its length, gets it refused.
    for (const std::string& rom : {std::string("SLP"), std::string("SLPX") + std::string(40, '\0')}) {
        dir.Write("DATA.ROM", rom);
        EXPECT_EQ(ExtractData("DATA.000").message, "Code 101a - invalid file header " + dir.File("DATA.ROM"));
        EXPECT_FALSE(dir.Exists("DATA.000-LBA.TXT"));
        EXPECT_FALSE(dir.Exists("NEW-DATA.ROM")) << "no copy is made for a table of another format";
    }
}

TEST_F(Siren2Spk, DamagedTablesEndInAnError)
{
    const std::string valid = fixture::SpkRom({{"a", "DATA.000", 0, 1}});
    std::string hugeCount = valid;
    // With 0x0FFFFFFF records the table would end at 32 + 0xFFFFFFF0, which wraps to 0x10 in 32
    // bits and would then seem to fit.
    hugeCount.replace(8, 4, "\xFF\xFF\xFF\x0F");
    std::string farBase = valid;
    // The explicit length is needed because the literal starts with a zero byte; without it the
    // four bytes would be removed, not replaced. The new base is 65536, far past the end of this
    // 59-byte ROM.
    farBase.replace(12, 4, "\x00\x00\x01\x00", 4);
    std::string farName = valid;
    // Offset 36 is the data-file name offset of record 0. Added to the base 0x30, 0xFFFFFFF0 wraps
    // to 0x20 in 32 bits, a place inside the file.
    farName.replace(36, 4, "\xF0\xFF\xFF\xFF");
    // The cuts fall inside the header, inside the only record, and just before the zero that ends
    // the last name.
    const std::string cases[] = {valid.substr(0, 20), valid.substr(0, 40), hugeCount, farBase, farName,
                                 valid.substr(0, valid.size() - 1)};
    for (const std::string& rom : cases) {
        dir.Write("DATA.ROM", rom);
        const auto message = ExtractData("DATA.000").message;
        EXPECT_EQ(message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.ROM") + ": ", 0),
                  0u)
            << message;
    }
}

TEST_F(Siren2Spk, RebuildsOfTwoDataFilesCollectInOneCopyAndKeepTheFlags)
{
    const std::string rom = fixture::SpkRom({
        {"a", "DATA.000", 0x0, 0x80000003},
        {"b", "DATA.001", 0x0, 0x4},
        {"c", "DATA.000", 0x800, 0x50000004},
    });
    dir.Write("DATA.ROM", rom);
    dir.Write("DATA.000", "");
    dir.Write("DATA.001", "");
    // Both extractions come before the first rebuild, since they write the .tqx files that the
    // rebuilds open.
    ASSERT_FALSE(ExtractData("DATA.000").failed);
    ASSERT_FALSE(ExtractData("DATA.001").failed);

    dir.Write("DATA.000-relink-LBA.TXT", "00000000|00000013|00000028|DATA.000\\a\r\n"
                                         "00001000|00001234|00000048|DATA.000\\c\r\n");
    auto result = RebuildData("DATA.000");
    ASSERT_FALSE(result.failed) << result.message;
    std::string copy = dir.Read("NEW-DATA.ROM");
    // The extractions left the copy empty, so its full size shows that the first rebuild filled it
    // from the ROM. It also guards the index below.
    ASSERT_EQ(copy.size(), rom.size());
    // A mark in bytes nothing patches shows whether the second rebuild copies the table again.
    copy[5] = '!';
    dir.Write("NEW-DATA.ROM", copy);
    dir.Write("DATA.001-relink-LBA.TXT", "00000800|00000099|00000038|DATA.001\\b\r\n");
    result = RebuildData("DATA.001");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-DATA.ROM");
    EXPECT_EQ(patched[5], '!');
    EXPECT_EQ(kit::LoadU32LE(patched, 0x2C), 0x80000013u) << "flag bits stay as the table holds them";
    EXPECT_EQ(kit::LoadU32LE(patched, 0x38), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x3C), 0x99u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x48), 0x1000u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x4C), 0x50001234u);
    std::string masked = patched;
    masked[5] = rom[5];
    // Eight bytes from each start word cover the start and the size word, the two fields a rebuild
    // may change.
    for (std::size_t field : {0x28u, 0x38u, 0x48u})
        masked.replace(field, 8, rom, field, 8);
    EXPECT_TRUE(masked == rom) << "names, name offsets and every other byte stay";

    // 0x10000000 is one more than the largest size that fits below the flag bits, 0x0FFFFFFF.
    dir.Write("DATA.001-relink-LBA.TXT", "00000800|10000000|00000038|DATA.001\\b\r\n");
    EXPECT_EQ(RebuildData("DATA.001").message.rfind("Code 408 - ", 0), 0u) << "a size the 28 bits cannot hold";
    EXPECT_TRUE(dir.Read("NEW-DATA.ROM") == patched);
}

TEST_F(Siren2Spk, Failures)
{
    const std::string& d = dir.Path();
    dir.Write("DATA.ROM", fixture::SpkRom({{"a", "DATA.000", 0, 1}}));
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "DATA.ROM").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "DATA.000", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "DATA.000", d, "GONE.ROM").message,
              "Code 101 - Error Opening " + dir.File("GONE.ROM"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "DATA.ROM").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.000", d, "").message, "Code 400b - Error No TableFile Selected ");
    // From here each write supplies the file the previous message missed, so the order of these
    // steps decides which error comes next.
    EXPECT_EQ(RebuildData("DATA.000").message, "Code 401 - Error Opening " + dir.File("NEW-DATA.ROM"));
    dir.Write("NEW-DATA.ROM", "");
    EXPECT_EQ(RebuildData("DATA.000").message, "Code 402 - Error Opening " + dir.File("DATA.000-relink-LBA.TXT"));
    dir.Write("DATA.000-relink-LBA.TXT", "00000000|00000004|00000028|DATA.000\\a\r\n");
    EXPECT_EQ(RebuildData("DATA.000").message, "Code 404- Error Opening " + dir.File("DATA.000.tqx"));
    dir.Write("DATA.000.tqx", std::string(12, '\0'));
    // The copy is named after the ROM, so GONE.ROM needs its own. The list and index are named
    // after DATA.000 and are already there, which leaves the ROM itself as the file that cannot be
    // opened.
    dir.Write("NEW-GONE.ROM", "");
    EXPECT_EQ(plugin.RebuildLba(d, "DATA.000", d, "GONE.ROM").message,
              "Code 405- Error Opening " + dir.File("GONE.ROM"));
    EXPECT_EQ(dir.Read("NEW-DATA.ROM"), "") << "no failed rebuild touched the copy";
}

TEST_F(Siren2Spk, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    auto files = fixture::SpkDataFile("DATA.001", {{"snd/one.vag", payloads[0]}, {"two.bin", payloads[1]},
                                                   {"lvl/three", payloads[2]}});
    // A record of another data file now sits between the listed ones, so positions in the list and
    // in the table differ. It also moves two.bin to index 2, where the next line sets a flag that
    // must not be read as part of its size.
    files.records.insert(files.records.begin() + 1, {"other", "DATA.000", 0, 9});
    files.records[2].sizeWord |= 0x40000000;
    dir.Write("DATA.ROM", fixture::SpkRom(files.records));
    dir.Write("DATA.001", files.data);
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "DATA.001", "DATA.ROM", payloads), "");
}
