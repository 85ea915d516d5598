/*
 * Exercises the outrun-allpsp plugin on archives with a count, 16-byte records and data that need
 * not lie in record order. ExtractLba sorts the entries by offset and builds each name from the
 * first bytes, a module name where there is one, and the table index. RebuildLba finds its way
 * back to a record through the list's third column and patches NEW-ALL.PSP in place. Expected
 * lists are therefore in data order, while the name's number and the third column still follow the
 * table.
 */
#include "AllPspFixture.h"

#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeAllPsp;

using kit::Le32;

class OutrunAllPsp : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("outrun-allpsp")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(OutrunAllPsp, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Outrun 2006 Coast 2 Coast ALL *.PSP",
                                .open1 = "ALL File(*.PSP)|*.PSP|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(OutrunAllPsp, ListsInDataOrderNamedByTableIndexAndFirstBytes)
{
    // Entries 3 and 5 share offset 0x1100 and must keep their table order in the list. The last
    // entry is empty and starts two bytes before the file's end, where four first bytes no longer
    // fit, yet it is still listed.
    dir.Write("ALL.PSP", MakeAllPsp({{0x1800, "plain"},
                                     {0x800, fixture::SceExecutable("boot!loader!", 200)},
                                     {0x1000, "~PSP" + std::string(70, 'x') + "notused"},
                                     {0x1100, "PSMF"},
                                     {0x1200, "RIFF...."},
                                     {0x1100, "PSMF"},
                                     {0x1300, fixture::SceExecutable("abcdefghijklmnopqrstuvwxyz0123", 200)},
                                     {0x1FFE, ""}},
                                    0x2000));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ALL.PSP").failed);
    // The third column is where the record's offset field lies: 16 + 16 * index + 4, so entry 1
    // gives 0x24. Each "!" in a module name becomes "A". A plain ~PSP entry gets no module name,
    // only the extension, and the 30-character name is listed whole.
    EXPECT_EQ(dir.Read("ALL.PSP-LBA.TXT"), "00000800|000000C8|00000024|bootAloaderA_000001.prx\r\n"
                                           "00001000|00000051|00000034|file_000002.prx\r\n"
                                           "00001100|00000004|00000044|file_000003.pmf\r\n"
                                           "00001100|00000004|00000064|file_000005.pmf\r\n"
                                           "00001200|00000008|00000054|file_000004.at3\r\n"
                                           "00001300|000000C8|00000074|abcdefghijklmnopqrstuvwxyz0123_000006.prx\r\n"
                                           "00001800|00000005|00000014|file_000000.dat\r\n"
                                           "00001FFE|00000000|00000084|file_000007.dat\r\n");
}

TEST_F(OutrunAllPsp, AModuleNameEndsAtItsNulOrAtTheEntrysEnd)
{
    // The second entry's name has no NUL: it stops where the entry does, not
    // in the third entry's bytes behind it.
    std::string unended = fixture::SceExecutable("unended", 0);
    // 81 bytes end the entry right behind the name's seven letters, with no NUL left. The next
    // entry starts at 0x1051, so reading on would give "unendedmore".
    unended.resize(74 + 7);
    dir.Write("ALL.PSP", MakeAllPsp({{0x800, fixture::SceExecutable(std::string(150, 'm'), 300)},
                                     {0x1000, unended},
                                     {0x1000 + 81, "more"},
                                     {0x1100, "~SCE"}},
                                    0x2000));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ALL.PSP").failed);
    // The 150-character name isn't shortened. The bare "~SCE" entry ends long before + 74, so it
    // falls back to "file" but keeps the prx extension.
    EXPECT_EQ(dir.Read("ALL.PSP-LBA.TXT"), "00000800|0000012C|00000014|" + std::string(150, 'm') + "_000000.prx\r\n"
                                           "00001000|00000051|00000024|unended_000001.prx\r\n"
                                           "00001051|00000004|00000034|file_000002.dat\r\n"
                                           "00001100|00000004|00000044|file_000003.prx\r\n");
}

TEST_F(OutrunAllPsp, EmptyArchiveListsNothing)
{
    // A count of zero is valid: the extraction succeeds and both outputs have no content.
    dir.Write("EMPTY.PSP", MakeAllPsp({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.PSP").failed);
    EXPECT_EQ(dir.Read("EMPTY.PSP-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.PSP.tqx"), "");
}

TEST_F(OutrunAllPsp, RebuildWritesOffsetAndBothSizes)
{
    const std::string original = MakeAllPsp(fixture::SampleAllPspEntries(), 0x3000);
    // The relink list leaves out entry 0, so its record must stay as it was. Entry 1 keeps its
    // offset and size, while entry 2 moves to 0x2000 and grows from 0x68 to 0x70 bytes.
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"ALL.PSP", original,
                                                  "00000800|00000BB8|00000024|bootAloader_000001.prx\r\n"
                                                  "00002000|00000070|00000034|file_000002.at3\r\n"}));
    std::string expected = original;
    // Twelve bytes from 0x24 cover the offset and both sizes; the word at 0x20 before them is
    // kept. The fixture fills the last field with 0x5A5A5A5A, so a rebuild that wrote only the
    // first size would fail here.
    expected.replace(0x24, 12, Le32(0x800) + Le32(0xBB8) + Le32(0xBB8));
    expected.replace(0x34, 12, Le32(0x2000) + Le32(0x70) + Le32(0x70));
    EXPECT_TRUE(dir.Read("NEW-ALL.PSP") == expected) << "only offsets and sizes change";
}

TEST_F(OutrunAllPsp, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"ALL.PSP", MakeAllPsp(fixture::SampleAllPspEntries())});
}

TEST_F(OutrunAllPsp, HostileArchivesEndInAnError)
{
    const std::string valid = MakeAllPsp(fixture::SampleAllPspEntries(), 0x3000);
    std::string hugeCount = valid;
    // Byte 3 is the top byte of the little-endian count, which turns 3 into 0x7F000003 records.
    hugeCount[3] = '\x7f';
    // The executable at 0x800 has its module name at + 74, so a cut at + 80 leaves six characters
    // of it.
    const std::string moduleCut = valid.substr(0, 0x800 + 80);
    // Three bytes are too few for the count, and 0x30 bytes hold just two of the three records.
    const std::string cases[] = {hugeCount, moduleCut, valid.substr(0, 3), valid.substr(0, 0x30)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.PSP", cases);
}

TEST_F(OutrunAllPsp, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleAllPspEntries();
    dir.Write("ALL.PSP", MakeAllPsp(entries));
    // The data is given in offset order, 0x800, 0x1400 and 0x1800, to match the sorted list; table
    // order would pair the entries with the wrong bytes.
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "ALL.PSP", "", {entries[1].data, entries[2].data, entries[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
