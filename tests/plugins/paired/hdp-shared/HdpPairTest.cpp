// The two HDP plug-ins share every rule but the storing of sectors from
// 0x100000 on; each case names the deliverable it runs.
#include "HdpFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using hdpfixture::HdpRecord;
using hdpfixture::Line;
using hdpfixture::MakeHdp;
using hdpfixture::RecordPosition;

const char* const kDeliverables[] = {"thaw-hdp", "thp8-hdp"};

// Out of start order, two equal starts, a kept byte above one sector.
const std::vector<HdpRecord> kRecords = {
    {0x00000030, 0x100},
    {0x80000010, 0x200},
    {0x00000030, 0x300},
    {0x00000002, 0x400},
};

// The HED relink list of the same data file: one line per entry in start order.
const std::string kHedRelink = Line(0x800, 0x11, 0x0, "\\A.BIN") + Line(0x1000, 0x22, 0x13, "\\B B.BIN") +
                               Line(0x2000, 0x33, 0x26, "\\C.BIN") + Line(0x80000000, 0x44, 0x39, "\\D.BIN");

// Gives the four little-endian bytes of v, the form in which the tests append words to a table,
// spell out index starts and patch expected tables. Field(0x11) is 11 00 00 00.
std::string Field(std::uint32_t v)
{
    return kit::FixtureBytes().U32LE(v).Bytes();
}

// gtest builds a new fixture object for each test, so tests never see each other's files, but a
// loop over the deliverables inside one test shares the folder. The second plug-in runs over what
// the first one left, so a check that an output is absent holds only if no earlier pass wrote it.
class HdpPair : public ::testing::Test {
protected:
    kit::ScratchFolder dir;

    static kit::PluginUnderTest Plugin(const std::string& deliverable)
    {
        return kit::PluginUnderTest(kit::PluginPath(deliverable));
    }
    kit::StepResult Extract(const std::string& deliverable, const std::string& table = "DATAPF.HDP")
    {
        // One folder serves both the big file and the table. The cases that expect success write
        // no DATA.WAD, so the step must work from the table and the HED relink list alone.
        return Plugin(deliverable).ExtractLba(dir.Path(), "DATA.WAD", dir.Path(), table);
    }
    kit::StepResult Rebuild(const std::string& deliverable, const std::string& table = "DATAPF.HDP")
    {
        return Plugin(deliverable).RebuildLba(dir.Path(), "DATA.WAD", dir.Path(), table);
    }
};

} // namespace

TEST_F(HdpPair, ExportValues)
{
    const struct {
        const char* deliverable;
        const char* displayName;
    } cases[] = {
        {"thaw-hdp", "PS2 Tony Hawk's DATAPF|DATAPD *.HDP|*.HDP"},
        {"thp8-hdp", "PS2 Tony Hawk's [*PF] [*PD] *.HDP|*.HDP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deliverable);
        const kit::PluginUnderTest plugin = Plugin(c.deliverable);
        EXPECT_EQ(plugin.FileId(), c.displayName);
        EXPECT_EQ(kit::ReadableFilter(plugin.Open1()), "HDP File(*.HDP)|*.HDP|All files (*.*)|*.*|");
        EXPECT_EQ(kit::ReadableFilter(plugin.Open2()), "HDP File(*.HDP)|*.HDP|All files (*.*)|*.*|");
        EXPECT_EQ(plugin.Padding(), 2048);
        EXPECT_EQ(plugin.OpenCheck(), 2);
        EXPECT_EQ(plugin.TrailerFields(), (std::vector<std::string>{"", "", "", "No Header", "", "", ""}));
    }
}

TEST_F(HdpPair, ListsInStartOrderAndPairsWithTheHedRelinkList)
{
    dir.Write("DATAPF.HDP", MakeHdp(kRecords));
    dir.Write("DATAP.HED-relink-LBA.TXT", kHedRelink);
    for (const char* deliverable : kDeliverables) {
        SCOPED_TRACE(deliverable);
        const auto result = Extract(deliverable);
        ASSERT_FALSE(result.failed) << result.message;
        // The start is the low three bytes of a record's first word times 0x800: sector 2 gives
        // 0x1000, 0x10 gives 0x8000 and 0x30 gives 0x18000. Record 1 holds 0x80000010, so its top
        // byte 0x80 must stay out of the start. Records 0 and 2 share a start and keep their table
        // order. The number in a name is the record's place in the table, not its rank in the
        // list.
        EXPECT_EQ(dir.Read("DATAPF.HDP-LBA.TXT"), Line(0x1000, 0x400, RecordPosition(3), "file0003.dat") +
                                                      Line(0x8000, 0x200, RecordPosition(1), "file0001.dat") +
                                                      Line(0x18000, 0x100, RecordPosition(0), "file0000.dat") +
                                                      Line(0x18000, 0x300, RecordPosition(2), "file0002.dat") +
                                                      "\r\n"); // the list closes with one empty line
        // The index takes 12 bytes per entry, the start and then the text TarqTarq, in the order
        // of the list. Comparing inside EXPECT_TRUE keeps binary bytes out of the failure output.
        EXPECT_TRUE(dir.Read("DATAPF.HDP.tqx") == Field(0x1000) + "TarqTarq" + Field(0x8000) + "TarqTarq" +
                                                     Field(0x18000) + "TarqTarq" + Field(0x18000) + "TarqTarq");
        // Line n of the HED list goes with entry n of the sorted table. Start, size and name come
        // from the HED line, the position from the HDP record. The HED positions 0x0, 0x13, 0x26
        // and 0x39 must not be carried over, since a rebuild uses the position to find the record
        // it patches.
        EXPECT_EQ(dir.Read("DATAPF.HDP-relink-LBA.TXT"),
                  Line(0x800, 0x11, RecordPosition(3), "\\A.BIN") + Line(0x1000, 0x22, RecordPosition(1), "\\B B.BIN") +
                      Line(0x2000, 0x33, RecordPosition(0), "\\C.BIN") +
                      Line(0x80000000, 0x44, RecordPosition(2), "\\D.BIN"));
    }
}

TEST_F(HdpPair, TheRelinkListFollowsTheListAndIndex)
{
    dir.Write("DATAPF.HDP", MakeHdp(kRecords));
    dir.Write("DATAP.HED-relink-LBA.TXT", kHedRelink);
    // An index that cannot be written: no relink list may pair with lists that are not there.
    std::filesystem::create_directory(dir.File("DATAPF.HDP.tqx"));
    const auto result = Extract("thaw-hdp");
    // Searching backwards from position 0 can match only at the very beginning, so this checks the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(result.message.rfind("Code 103", 0), 0u) << result.message;
    EXPECT_FALSE(dir.Exists("DATAPF.HDP-relink-LBA.TXT"));
}

TEST_F(HdpPair, FindsTheHedRelinkListBesideTheTableWhateverItsCase)
{
    // The pairs fit one rule: drop the last five characters of the table name and add
    // .HED-relink-LBA.TXT. DATAPF.HDP and DATAPD.HDP both leave DATAP, while X.HDP and the shorter
    // HDP leave nothing, so the name begins with the dot. The DataPD.Hdp row differs from its list
    // in case alone.
    const struct {
        const char* table;
        const char* hedRelink;
    } cases[] = {
        {"DATAPF.HDP", "DATAP.HED-relink-LBA.TXT"},
        {"DATAPD.HDP", "DATAP.HED-relink-LBA.TXT"},
        {"datapf.hdp", "datap.hed-relink-LBA.TXT"},
        {"DataPD.Hdp", "DATAP.HED-RELINK-lba.txt"},
        {"X.HDP", ".HED-relink-LBA.TXT"},
        {"HDP", ".HED-relink-LBA.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // A folder per row matters here: in a shared one, the list of an earlier row could satisfy
        // a later row that differs only in case, and a failed lookup would pass.
        kit::ScratchFolder folder;
        folder.Write(c.table, MakeHdp(kRecords));
        folder.Write(c.hedRelink, kHedRelink);
        const auto result = Plugin("thaw-hdp").ExtractLba(folder.Path(), "DATA.WAD", folder.Path(), c.table);
        ASSERT_FALSE(result.failed) << result.message;
        for (const char* suffix : {"-LBA.TXT", ".tqx", "-relink-LBA.TXT"})
            EXPECT_TRUE(folder.Exists(std::string(c.table) + suffix)) << suffix;
    }
}

TEST_F(HdpPair, HedRelinkListsThatDoNotMatchTheTable)
{
    dir.Write("DATAPF.HDP", MakeHdp(kRecords));
    // The table has four records, so only four usable lines pair. Three, five or no lines give
    // 102b, and a digit that is not hexadecimal, the G in 0000G000, gives 102x. In the two
    // successful cases a nameless line comes after the fourth, so the fifth entry behind it is not
    // counted.
    const std::string lines[] = {
        Line(0x800, 0x11, 0, "\\A.BIN"), Line(0x1000, 0x22, 0, "\\B.BIN"), Line(0x2000, 0x33, 0, "\\C.BIN"),
        Line(0x2800, 0x44, 0, "\\D.BIN"), Line(0x3000, 0x55, 0, "\\E.BIN"),
    };
    const std::string four = lines[0] + lines[1] + lines[2] + lines[3];
    const struct {
        std::string hedRelink;
        const char* code; // nullptr: success
    } cases[] = {
        {lines[0] + lines[1] + lines[2], "Code 102b - "},
        {four + lines[4], "Code 102b - "},
        {"", "Code 102b - "},
        {four + "\r\n" + lines[4], nullptr}, // the list ends at its first line without a name
        {four + "00003000|00000055|00000000|\r\n" + lines[4], nullptr},
        {lines[0] + "0000G000|00000022|00000000|\\B.BIN\r\n" + lines[2] + lines[3], "Code 102x - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hedRelink);
        dir.Write("DATAP.HED-relink-LBA.TXT", c.hedRelink);
        // The successful cases leave a relink list behind, and the 102x case runs after them.
        // Without this removal its check for an absent list would find the old one.
        std::remove(dir.File("DATAPF.HDP-relink-LBA.TXT").c_str());
        const auto result = Extract("thp8-hdp");
        if (!c.code) {
            EXPECT_FALSE(result.failed) << result.message;
            continue;
        }
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
        EXPECT_NE(result.message.find(dir.File("DATAP.HED-relink-LBA.TXT")), std::string::npos) << result.message;
        EXPECT_FALSE(dir.Exists("DATAPF.HDP-relink-LBA.TXT")) << "no relink list that mispairs";
    }
}

TEST_F(HdpPair, CountZeroListsNothing)
{
    // Twelve bytes shaped like a record follow the zero count. They must stay unread, so the list
    // holds just its closing empty line while the index and the relink list are empty.
    dir.Write("DATAPF.HDP", MakeHdp({}) + Field(0x30) + Field(0x100) + Field(0));
    dir.Write("DATAP.HED-relink-LBA.TXT", "");
    const auto result = Extract("thaw-hdp");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATAPF.HDP-LBA.TXT"), "\r\n");
    EXPECT_EQ(dir.Read("DATAPF.HDP.tqx"), "");
    EXPECT_EQ(dir.Read("DATAPF.HDP-relink-LBA.TXT"), "");

    // One HED line against zero records is a mismatch like any other; an empty table does not skip
    // the comparison.
    dir.Write("DATAP.HED-relink-LBA.TXT", Line(0x800, 0x11, 0, "\\A.BIN"));
    EXPECT_EQ(Extract("thaw-hdp").message.rfind("Code 102b - ", 0), 0u);
}

TEST_F(HdpPair, RebuildWritesThreeSectorBytesAndTheSize)
{
    const std::string table = MakeHdp(kRecords);
    // The stored value is the start divided by 0x800, in three bytes. 0x0FFFF800 gives 0x1FFFF, so
    // both plug-ins write FF FF 01. 0x80000000 gives 0x100000, which thaw-hdp writes as 00 00 10;
    // thp8-hdp writes 00 00 F0, as a shift that copies the sign bit down would. The strings with
    // zero bytes need the explicit length 3, because the literal alone would end at its first NUL.
    const struct {
        const char* deliverable;
        std::uint32_t start;
        std::string sectorBytes;
    } cases[] = {
        {"thaw-hdp", 0x80000000, std::string("\x00\x00\x10", 3)},
        {"thp8-hdp", 0x80000000, std::string("\x00\x00\xF0", 3)},
        {"thaw-hdp", 0x0FFFF800, "\xFF\xFF\x01"},
        {"thp8-hdp", 0x0FFFF800, "\xFF\xFF\x01"},
        {"thaw-hdp", 0xFFFFF800, "\xFF\xFF\x1F"},
        {"thp8-hdp", 0xFFFFF800, "\xFF\xFF\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + std::to_string(c.start));
        dir.Write("DATAPF.HDP", table);
        dir.Write("DATAP.HED-relink-LBA.TXT", kHedRelink);
        ASSERT_FALSE(Extract(c.deliverable).failed);
        // This must come after the extraction, which writes a file of the same name. It lists two
        // of the four records, so records 0 and 2 have to come through unchanged.
        dir.Write("DATAPF.HDP-relink-LBA.TXT",
                  Line(0x800, 0x11, RecordPosition(3), "\\A.BIN") +
                      Line(c.start, 0x12345678, RecordPosition(1), "\\B.BIN"));
        const auto result = Rebuild(c.deliverable);
        ASSERT_FALSE(result.failed) << result.message;

        std::string expected = table;
        // Start 0x800 is sector 1. Three bytes are replaced, not four, so the fourth byte of the
        // word keeps its old value; for record 1 that is 0x80. The size follows at offset 4 of the
        // record.
        expected.replace(RecordPosition(3), 3, std::string("\x01\x00\x00", 3));
        expected.replace(RecordPosition(3) + 4, 4, Field(0x11));
        expected.replace(RecordPosition(1), 3, c.sectorBytes);
        expected.replace(RecordPosition(1) + 4, 4, Field(0x12345678));
        EXPECT_TRUE(dir.Read("NEW-DATAPF.HDP") == expected) << "the kept byte and bytes 8-11 stay";
        EXPECT_TRUE(dir.Read("DATAPF.HDP") == table);
    }
}

TEST_F(HdpPair, StartsOffASectorAreRefused)
{
    dir.Write("DATAPF.HDP", MakeHdp(kRecords));
    dir.Write("DATAP.HED-relink-LBA.TXT", kHedRelink);
    for (const char* deliverable : kDeliverables) {
        SCOPED_TRACE(deliverable);
        ASSERT_FALSE(Extract(deliverable).failed);
        // 0x801 leaves a remainder of 1 after division by 0x800 and so has no sector number. The
        // refusal must come before any new table is created.
        dir.Write("DATAPF.HDP-relink-LBA.TXT", Line(0x801, 0x11, RecordPosition(3), "\\A.BIN"));
        const auto result = Rebuild(deliverable);
        EXPECT_EQ(result.message.rfind("Code 408s - ", 0), 0u) << result.message;
        EXPECT_FALSE(dir.Exists("NEW-DATAPF.HDP"));
    }
}

TEST_F(HdpPair, Failures)
{
    dir.Write("DATAPF.HDP", MakeHdp(kRecords));
    for (const char* deliverable : kDeliverables) {
        SCOPED_TRACE(deliverable);
        const kit::PluginUnderTest plugin = Plugin(deliverable);
        kit::ExpectPairedStepFailures(plugin, dir, {"DATA.WAD", "DATAPF.HDP", "MISSING.HDP", "GONE.HDP"});
        // No HED relink list has been written in this test. Its absence has to be found before the
        // first output is created, which is why all three files are checked below.
        EXPECT_EQ(Extract(deliverable).message, "Code 102a - Error Opening " + dir.File("DATAP.HED-relink-LBA.TXT"));
        for (const char* output : {"DATAPF.HDP-LBA.TXT", "DATAPF.HDP.tqx", "DATAPF.HDP-relink-LBA.TXT"})
            EXPECT_FALSE(dir.Exists(output)) << output;
    }
}

TEST_F(HdpPair, HostileTablesEndInAnError)
{
    const std::string valid = MakeHdp(kRecords);
    // In little-endian words byte 3 is the top byte of the first and byte 6 the third byte of the
    // second, so single changes make the count and the table offset enormous. The two cuts end
    // inside the second word and one byte before the end.
    std::string hugeCount = valid, tableOutside = valid;
    hugeCount[3] = '\x7F';
    tableOutside[6] = '\x10';
    const std::string cases[] = {hugeCount, tableOutside, valid.substr(0, 6), valid.substr(0, valid.size() - 1)};
    // With a matching HED list in place, a failure can come only from the table itself.
    dir.Write("DATAP.HED-relink-LBA.TXT", kHedRelink);
    for (const char* deliverable : kDeliverables) {
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(std::string(deliverable) + " case of " + std::to_string(bytes.size()) + " bytes");
            dir.Write("DATAPF.HDP", bytes);
            const auto result = Extract(deliverable);
            EXPECT_TRUE(result.failed);
            const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("DATAPF.HDP");
            EXPECT_EQ(result.message.rfind(damaged, 0), 0u) << result.message;
        }
    }
}
