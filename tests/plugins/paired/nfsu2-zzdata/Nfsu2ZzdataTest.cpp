/*
 * Checks the nfsu2-zzdata plug-in, which lists the entries of every ZZDATA part named in a ZDIR
 * table at once and, on rebuild, moves the patched ones into part 0. WriteParts builds the part
 * files and returns matching records, which the tests turn into a ZDIR before they run a step on
 * the scratch folder. The list keeps table order, and names come from the first bytes of each
 * entry or from a path stored in it. The remaining tests cover refused big files, damaged entries
 * and the words a rebuild may change.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "ZdirFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The default big file is part 0, the one part that extraction accepts as the big file; the other
// parts are found through the numbers in the ZDIR.
class Nfsu2Zzdata : public kit::PairedPluginTest {
protected:
    Nfsu2Zzdata() : PairedPluginTest("nfsu2-zzdata", "ZZDATA0.BIN", "ZDIR.BIN") {}
};

// Part files whose entries begin with the given bytes, one 2048-byte sector
// each, and the ZDIR records for them in the order given.
struct Entry {
    std::uint32_t part;
    std::string head;
};

// The returned records match the entries one to one, so a record's index is its entry's index even
// when parts are mixed. Each call replaces the part files it names and leaves other files in the
// folder alone.
std::vector<fixture::ZdirRecord> WriteParts(const kit::ScratchFolder& dir, const std::vector<Entry>& entries)
{
    std::map<std::uint32_t, kit::FixtureBytes> parts;
    std::vector<fixture::ZdirRecord> records;
    for (const Entry& e : entries) {
        // The first use of a part number creates an empty part, so numbers may come in any order
        // and with gaps.
        kit::FixtureBytes& part = parts[e.part];
        // Round up to the next sector before adding: size 0 stays 0, and after a 10-byte entry (10
        // + 2047) / 2048 * 2048 gives 2048, so the next record gets sector 1. The end of the last
        // entry is not padded.
        part.PadTo((part.Size() + 2047) / 2048 * 2048);
        records.push_back({e.part, static_cast<std::uint32_t>(part.Size() / 2048),
                           static_cast<std::uint32_t>(e.head.size())});
        part.Raw(e.head);
    }
    for (const auto& [number, part] : parts)
        dir.Write("ZZDATA" + std::to_string(number) + ".BIN", part.Bytes());
    return records;
}

// Lays the values out as consecutive little-endian 32-bit words, for entry headers and for the
// expected index.
std::string Words(std::initializer_list<std::uint32_t> words)
{
    kit::FixtureBytes bytes;
    for (std::uint32_t w : words)
        bytes.U32LE(w);
    return bytes.Bytes();
}

} // namespace

TEST_F(Nfsu2Zzdata, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 XBOX NFSU2 *.BIN|*.BIN",
                                .open1 = "ZZDATA File(ZZDATA*.BIN)|ZZDATA*.BIN|All files (*.*)|*.*|",
                                .open2 = "ZDIR File(*R.BIN)|*R.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(Nfsu2Zzdata, NamesEveryRecordByItsBytesInTableOrder)
{
    // These three entries carry their own path, at an offset that depends on the first word: 16 +
    // 48 = 64 here, 16 + 8 = 24 and 16 + 32 = 48 in the next two. The closing zero ends the path.
    const std::string carried = Words({0xB3300000u, 0, 0, 0}) + std::string(48, 'p') + "../snd/a.vag" + '\0';
    const std::string carried21 = Words({0x00034121u, 0, 0, 0}) + std::string(8, 'p') + "x/y" + '\0';
    const std::string carried80 = Words({0x80134000u, 0, 0, 0}) + std::string(32, 'p') + "./data.bin" + '\0';
    // Order matters: the index in this list gives the file number, and the earlier entries of the
    // same part give the sector. The last entry is the second one in part 2, hence start 0x800 in
    // the list. After SCHl and LOCH the next word is the offset of the tag, 16 for .abc and 8 for
    // loc.
    const auto records = WriteParts(dir, {
        {0, "TIM2 plain"},
        {1, carried},
        {2, carried21},
        {3, "SCHl" + Words({16, 0, 0}) + ".abc"},
        {0, "LOCH" + Words({8}) + "loc"},
        {1, "xDFP" + Words({8, 0, 0})},
        {0, Words({0x00039000u})},
        {0, Words({0x00E34010u})},
        {0, "plain"},
        {2, carried80},
    });
    dir.Write("ZDIR.BIN", fixture::Zdir(records) + "cut");
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("ZDIR.BIN-LBA.TXT"), "00000000|0000000A|00000008|00000000|file0000.dat\r\n"
                                            "00000000|0000004D|00000020|00000001|BI\\snd\\file0001_a.vag\r\n"
                                            "00000000|0000001C|00000038|00000002|file0002_x\\y.dat\r\n"
                                            "00000000|00000014|00000050|00000003|file0003._abc\r\n"
                                            "00000800|0000000B|00000068|00000000|file0004.loc\r\n"
                                            "00000800|00000010|00000080|00000001|file0005.xDFP\r\n"
                                            "00001000|00000004|00000098|00000000|file0006.ERTS\r\n"
                                            "00001800|00000004|000000B0|00000000|file0007.elf\r\n"
                                            "00002000|00000005|000000C8|00000000|file0008.txt\r\n"
                                            "00000800|0000003B|000000E0|00000002|B\\file0009_data.bin\r\n");
    const std::string index = dir.Read("ZDIR.BIN.tqx");
    // Ten records of 12 bytes each.
    ASSERT_EQ(index.size(), 120u);
    EXPECT_EQ(index.substr(0, 12), Words({0, 1, 5})) << "record 0 marks the index multi-part";
}

TEST_F(Nfsu2Zzdata, MissingPartsAndUnnumberedNamesAreErrors)
{
    const auto records = WriteParts(dir, {{0, "a"}, {1, "b"}});
    // Part 4 has a record but no file. Parts 0 and 1 can be read, yet no list may remain once one
    // part is missing.
    dir.Write("ZDIR.BIN", fixture::Zdir({records[0], records[1], {4, 0, 1}}));
    EXPECT_EQ(Extract().message, "Code 201a - Error!!! Opening " + dir.File("ZZDATA4.BIN"));
    EXPECT_FALSE(dir.Exists("ZDIR.BIN-LBA.TXT"));
    // Neither file exists and the ZDIR still names the missing part 4, so the name of the big file
    // is checked before either problem is met.
    for (const std::string big : {"ZZDATA.BIN", "ZZDATAX.BIN"})
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), big, dir.Path(), "ZDIR.BIN").message,
                  "Code 201p - Error!!! " + dir.File(big) +
                      " is no numbered part; open a part such as ZZDATA0.BIN under its own name");
}

// The new ZDIR puts every entry into part 0, so the rebuilt big file must be
// part 0: a later part opened as the big file is refused before any list.
TEST_F(Nfsu2Zzdata, ALaterPartIsRefusedNamingPartZero)
{
    dir.Write("ZDIR.BIN", fixture::Zdir(WriteParts(dir, {{0, "a"}, {1, "b"}})));
    // Part 10 ends in the digit 0 but is not part 0, so the whole number has to be compared.
    dir.Write("ZZDATA10.BIN", "c");
    for (const std::string big : {"ZZDATA1.BIN", "ZZDATA10.BIN"}) {
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), big, dir.Path(), "ZDIR.BIN").message,
                  "Code 201q - Error!!! " + dir.File(big) + " is not the first part of its archive: the rebuild "
                  "puts every entry into the first part, so open " + dir.File("ZZDATA0.BIN") + " as the big file");
        EXPECT_FALSE(dir.Exists("ZDIR.BIN-LBA.TXT"));
    }
}

TEST_F(Nfsu2Zzdata, DamagedEntriesEndInAnError)
{
    // ZZDATA0.BIN is never written in this test; the message must name the part that holds the
    // damaged entry, not the big file.
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("ZZDATA1.BIN") + ": ";
    // The first two entries stop after a header whose fourth word is huge or has its top bit set.
    // The third holds a path without its closing zero, the fourth points its tag far past the end,
    // and the fifth puts it at offset 6 of 8 bytes, where a four-byte tag cannot fit.
    const std::string cases[] = {
        Words({0xB3300000u, 0, 0, 0x7FFFFFF0u}),
        Words({0xB3300000u, 0, 0, 0x80000000u}),
        Words({0xB3300000u, 0, 0, 0}) + std::string(48, 'p') + "no end",
        "LOCH" + Words({0xFFFFFF00u}),
        "SCHl" + Words({6}),
    };
    for (const std::string& head : cases) {
        dir.Write("ZDIR.BIN", fixture::Zdir(WriteParts(dir, {{1, head}})));
        const auto message = Extract().message;
        // A match at position 0 checks the beginning only, as the detail after the file name
        // differs from case to case.
        EXPECT_EQ(message.rfind(damaged, 0), 0u) << message;
    }
}

TEST_F(Nfsu2Zzdata, RebuildMovesEveryPatchedEntryIntoPartZero)
{
    // Record 1 starts at byte 24, so its part number lies at 0x1C, its sector at 0x20 and its size
    // at 0x28. Record 2 gets no line in the relink list.
    const std::string zdir = fixture::Zdir({{0, 0, 3}, {2, 4, 5}, {1, 1, 9}});
    dir.Write("ZDIR.BIN", zdir);
    dir.Write("ZDIR.BIN-relink-LBA.TXT", "00000000|00000003|00000008|00000000|file0000.dat\r\n"
                                         "00001000|00001234|00000020|00000002|file0001.dat\r\n");
    // Three records of 12 bytes; the rebuild needs the index to be there.
    dir.Write("ZDIR.BIN.tqx", std::string(36, '\0'));
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;
    const std::string patched = dir.Read("NEW-ZDIR.BIN");
    ASSERT_EQ(patched.size(), zdir.size());
    // The line still says part 2, but the entry now lies in the rebuilt part 0. Its start 0x1000
    // becomes sector 2.
    EXPECT_EQ(kit::LoadU32LE(patched, 0x1C), 0u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x20), 2u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x28), 0x1234u);
    std::string masked = patched;
    // Restore the part, sector and size words of the two listed records. Record 2 is left as it
    // is, so the comparison also proves that it still points into part 1.
    masked.replace(0x1C, 8, zdir, 0x1C, 8);
    masked.replace(0x28, 4, zdir, 0x28, 4);
    masked.replace(0x04, 8, zdir, 0x04, 8);
    masked.replace(0x10, 4, zdir, 0x10, 4);
    EXPECT_TRUE(masked == zdir) << "the other words and the record without a line stay";
}

TEST_F(Nfsu2Zzdata, Failures)
{
    dir.Write("ZDIR.BIN", fixture::Zdir({{0, 0, 1}}));
    kit::ExpectPairedStepFailures(plugin, dir, {"ZZDATA0.BIN", "ZDIR.BIN", "NONE.BIN", "GONE.BIN"});
}

// The host extracts the entries of each part into a folder of their own, so
// the round trip keeps every entry in part 0.
TEST_F(Nfsu2Zzdata, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    // 3000 bytes fill two sectors, so the entries start on sectors 0, 2 and 3.
    const auto records = WriteParts(dir, {{0, payloads[0]}, {0, payloads[1]}, {0, payloads[2]}});
    dir.Write("ZDIR.BIN", fixture::Zdir(records));
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "ZZDATA0.BIN", "ZDIR.BIN", payloads},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
