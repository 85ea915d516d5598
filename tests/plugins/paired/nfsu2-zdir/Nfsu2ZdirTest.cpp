/*
 * Checks the nfsu2-zdir plug-in, which opens one numbered ZZDATA part and works on the records
 * that a shared ZDIR table holds for that part. The tests write a ZDIR and the part files they
 * need into a scratch folder, run an extract or rebuild step, and compare the message or the files
 * it leaves. Extraction produces a list, an index and an empty NEW-ZDIR.BIN; a rebuild reads the
 * relink list and the index and patches NEW-ZDIR.BIN, which the parts share. The index and the
 * copy must therefore exist before a rebuild, either from an extraction or written by the test.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"
#include "SharedTableRoundTrip.h"
#include "ZdirFixture.h"

#include <gtest/gtest.h>

namespace {

class Nfsu2Zdir : public kit::PairedPluginTest {
protected:
    Nfsu2Zdir() : PairedPluginTest("nfsu2-zdir", "ZZDATA2.BIN", "ZDIR.BIN") {}

    // The part is a parameter because several parts are opened against the same ZDIR.BIN, and the
    // number in its name selects the records to list.
    kit::StepResult ExtractPart(const std::string& part)
    {
        return plugin.ExtractLba(dir.Path(), part, dir.Path(), "ZDIR.BIN");
    }
    // Input files are named after the part, but the patched copy is named after the table, so
    // calls for different parts meet in one NEW-ZDIR.BIN.
    kit::StepResult RebuildPart(const std::string& part)
    {
        return plugin.RebuildLba(dir.Path(), part, dir.Path(), "ZDIR.BIN");
    }
};

} // namespace

TEST_F(Nfsu2Zdir, ExportValues)
{
    // The second filter, *R.BIN, matches ZDIR.BIN but no numbered part, since those have a digit
    // before the extension.
    kit::ExpectExports(plugin, {.fileId = "PS2 XBOX NFSU2 *.BIN|*.BIN",
                                .open1 = "ZZDATA File(ZZDATA*.BIN)|ZZDATA*.BIN|All files (*.*)|*.*|",
                                .open2 = "ZDIR File(*R.BIN)|*R.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 3,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(Nfsu2Zdir, ListsOnlyTheOpenedPartByOffsetNumberedInThatOrder)
{
    kit::FixtureBytes part;
    // The word after SCHl is the offset of the tag that names the entry: 12 skips SCHl, the word
    // itself and xxxx, and lands on TIM2. The last entry has just three bytes, TIM, so it matches
    // no tag and becomes .dat.
    part.At(0).Raw("TIM2").At(0x800).Raw("SCHl").U32LE(12).Raw("xxxxTIM2").At(0x1000).Raw("TIM").PadTo(0x1003);
    // Part 2 owns records 0, 2, 3 and 5, out of sector order and with two of them on sector 1. The
    // trailing "cut" is shorter than a 24-byte record and must not be listed.
    dir.Write("ZDIR.BIN", fixture::Zdir({{2, 2, 3}, {1, 0, 5}, {2, 0, 4}, {2, 1, 20}, {12, 1, 1}, {2, 1, 9}}) + "cut");
    dir.Write("ZZDATA2.BIN", part.Bytes());
    const auto result = ExtractPart("ZZDATA2.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    // Columns are byte start, size, position of the start word in the ZDIR, part and name. Record
    // 2 comes first: sector 0, start word at 24 * 2 + 8 = 0x38. The two records on sector 1 keep
    // their table order, 0x50 before 0x80, and record 0 on sector 2 comes last.
    EXPECT_EQ(dir.Read("ZZDATA2.BIN-LBA.TXT"), "00000000|00000004|00000038|00000002|file000000.tm2\r\n"
                                               "00000800|00000014|00000050|00000002|file000001.tm2\r\n"
                                               "00000800|00000009|00000080|00000002|file000002.tm2\r\n"
                                               "00001000|00000003|00000008|00000002|file000003.dat\r\n");
    // The index has 12 bytes for each listed entry, in list order: the start followed by eight
    // marker bytes.
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x0u, 0x800u, 0x800u, 0x1000u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("ZZDATA2.BIN.tqx"), index.Bytes()) << "record 0 keeps its markers: one big file";
    EXPECT_EQ(dir.Read("NEW-ZDIR.BIN"), "") << "the shared copy is made empty beside the ZDIR file";

    // Part 12 must not be taken for part 2, and the lower-case name is accepted. Its record is
    // number 4, so the start word lies at 24 * 4 + 8 = 0x68; the part file is empty, so no tag is
    // found and the name ends in .dat.
    dir.Write("zzdata12.bin", "");
    ASSERT_FALSE(ExtractPart("zzdata12.bin").failed);
    EXPECT_EQ(dir.Read("zzdata12.bin-LBA.TXT"), "00000800|00000001|00000068|0000000C|file000000.dat\r\n")
        << "every trailing digit counts";
}

TEST_F(Nfsu2Zdir, ANameWithoutAPartNumberIsAnError)
{
    dir.Write("ZDIR.BIN", fixture::Zdir({{0, 0, 1}}));
    // The names cover no digits, a letter in place of the number, ten digits, and a prefixed name.
    // Each file is created first, so the error comes from the name and not from a missing file.
    for (const std::string name : {"ZZDATA.BIN", "ZZDATAX.BIN", "ZZDATA1234567890.BIN", "NEW-ZZDATA.BIN"}) {
        dir.Write(name, "data");
        EXPECT_EQ(ExtractPart(name).message, "Code 201p - Error!!! " + dir.File(name) +
                                                 " is no numbered part; open a part such as ZZDATA0.BIN under its "
                                                 "own name");
        EXPECT_FALSE(dir.Exists(name + "-LBA.TXT"));
    }
}

TEST_F(Nfsu2Zdir, StartsBeyondWhatAListHoldsAreRefused)
{
    // Sector 0x200000 times 2048 is 0x100000000, one more than eight hex digits can show.
    dir.Write("ZDIR.BIN", fixture::Zdir({{2, 0x200000, 1}}));
    dir.Write("ZZDATA2.BIN", "data");
    EXPECT_EQ(ExtractPart("ZZDATA2.BIN").message.rfind("Code 101o - ", 0), 0u);
}

TEST_F(Nfsu2Zdir, RebuildsOfTwoPartsCollectInOneCopyOfTheZdir)
{
    // Start words lie at 0x08, 0x20 and 0x38 and sizes 8 bytes further on; part 1 owns the first
    // and third record, part 2 the second.
    const std::string zdir = fixture::Zdir({{1, 0, 3}, {2, 0, 4}, {1, 1, 5}});
    dir.Write("ZDIR.BIN", zdir);
    dir.Write("ZZDATA1.BIN", "");
    dir.Write("ZZDATA2.BIN", "");
    ASSERT_FALSE(ExtractPart("ZZDATA1.BIN").failed);
    ASSERT_FALSE(ExtractPart("ZZDATA2.BIN").failed);
    // The third column says where to patch: byte start 0x1000 becomes sector 2 at 0x38, and size
    // 0x1234 goes to 0x40.
    dir.Write("ZZDATA1.BIN-relink-LBA.TXT", "00000000|00000003|00000008|00000001|file000000.dat\r\n"
                                            "00001000|00001234|00000038|00000001|file000001.dat\r\n");
    auto result = RebuildPart("ZZDATA1.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    std::string copy = dir.Read("NEW-ZDIR.BIN");
    // The extractions left the copy empty, so the first rebuild has to fill it with the whole ZDIR
    // before patching.
    ASSERT_EQ(copy.size(), zdir.size());
    // A mark in a word nothing patches shows whether the second rebuild copies the ZDIR again.
    copy[0] = '!';
    dir.Write("NEW-ZDIR.BIN", copy);
    dir.Write("ZZDATA2.BIN-relink-LBA.TXT", "00002000|00000099|00000020|00000002|file000000.dat\r\n");
    result = RebuildPart("ZZDATA2.BIN");
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-ZDIR.BIN");
    EXPECT_EQ(patched[0], '!');
    // Part 2's patch is present, 0x2000 / 2048 = 4, and part 1's values from the earlier rebuild
    // are still there below.
    EXPECT_EQ(kit::LoadU32LE(patched, 0x20), 4u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x28), 0x99u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x38), 2u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0x40), 0x1234u);
    // Put the marked byte and the start and size words of all three records back; whatever still
    // differs was changed without need.
    std::string masked = patched;
    masked[0] = zdir[0];
    for (std::size_t start : {0x08u, 0x20u, 0x38u}) {
        masked.replace(start, 4, zdir, start, 4);
        masked.replace(start + 8, 4, zdir, start + 8, 4);
    }
    EXPECT_TRUE(masked == zdir) << "part numbers and the other words stay";

    // 0x2100 is 0x100 bytes past sector 4, and the table can hold whole sectors only.
    dir.Write("ZZDATA2.BIN-relink-LBA.TXT", "00002100|00000099|00000020|00000002|file000000.dat\r\n");
    EXPECT_EQ(RebuildPart("ZZDATA2.BIN").message.rfind("Code 408s - ", 0), 0u) << "a start off a sector";
}

TEST_F(Nfsu2Zdir, Failures)
{
    // The cases follow the order in which the steps check their input: each one supplies what the
    // case before it lacked, so the next check is the one that fails.
    const std::string& d = dir.Path();
    dir.Write("ZDIR.BIN", fixture::Zdir({{2, 0, 1}}));
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "ZDIR.BIN").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "ZZDATA2.BIN", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "ZZDATA2.BIN", d, "GONE.BIN").message,
              "Code 101 - Error Opening " + dir.File("GONE.BIN"));
    EXPECT_EQ(ExtractPart("ZZDATA2.BIN").message, "Code 201a - Error!!! Opening " + dir.File("ZZDATA2.BIN"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "ZDIR.BIN").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "ZZDATA2.BIN", d, "").message, "Code 400b - Error No TableFile Selected ");
    // The copy must be absent for code 401, whatever the extractions above left behind.
    std::remove(dir.File("NEW-ZDIR.BIN").c_str());
    EXPECT_EQ(RebuildPart("ZZDATA2.BIN").message, "Code 401 - Error Opening " + dir.File("NEW-ZDIR.BIN"));
    dir.Write("NEW-ZDIR.BIN", "");
    EXPECT_EQ(RebuildPart("ZZDATA2.BIN").message,
              "Code 402 - Error Opening " + dir.File("ZZDATA2.BIN-relink-LBA.TXT"));
    dir.Write("ZZDATA2.BIN-relink-LBA.TXT", "00000000|00000004|00000008|00000002|file000000.dat\r\n");
    EXPECT_EQ(RebuildPart("ZZDATA2.BIN").message, "Code 404- Error Opening " + dir.File("ZZDATA2.BIN.tqx"));
    dir.Write("ZZDATA2.BIN.tqx", std::string(12, '\0'));
    // The copy is looked for before the table it is named after, so NEW-GONE.BIN has to exist for
    // the missing GONE.BIN to be reported.
    dir.Write("NEW-GONE.BIN", "");
    EXPECT_EQ(plugin.RebuildLba(d, "ZZDATA2.BIN", d, "GONE.BIN").message,
              "Code 405- Error Opening " + dir.File("GONE.BIN"));
    EXPECT_EQ(dir.Read("NEW-ZDIR.BIN"), "") << "no failed rebuild touched the copy";
}

TEST_F(Nfsu2Zdir, RoundTripThroughTheFourSteps)
{
    const std::vector<std::string> payloads = {std::string(3000, 'a'), "TIM2bb", std::string(5000, 'c')};
    auto files = fixture::ZzdataFile(3, payloads);
    // A record of part 0 is put between those of part 3, so an entry's place in the list no longer
    // equals its place in the table.
    files.records.insert(files.records.begin() + 1, {0, 0, 9});
    dir.Write("ZDIR.BIN", fixture::Zdir(files.records));
    dir.Write("ZZDATA3.BIN", files.data);
    // The check returns a description of the problem, so an empty string means success.
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "ZZDATA3.BIN", "ZDIR.BIN", payloads, 4), "");
}
