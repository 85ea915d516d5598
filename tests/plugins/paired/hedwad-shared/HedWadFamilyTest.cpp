// The four HED/WAD plug-ins share one walk and differ in how they store a
// start; each case names the deliverable it runs.
#include "HedFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using hedfixture::HedRecord;
using hedfixture::MakeHed;

const char* const kMembers[] = {"thp8-hedwad-psp", "thaw-hedwad", "thp8-hedwad", "hedwad-generic"};

std::string Zeros(std::size_t count)
{
    return std::string(count, '\0');
}

std::string Field(std::uint32_t v)
{
    return kit::FixtureBytes().U32LE(v).Bytes();
}

std::string Line(std::uint32_t start, std::uint32_t size, std::uint32_t lbaPos, const std::string& name)
{
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%08X|%08X|%08X|", start, size, lbaPos);
    return numbers + name + "\r\n";
}

// Two records: a space and forward slashes in the names, a fourth byte in the
// second start field, one gap byte between them and three before the marker.
const std::vector<HedRecord> kTwoRecords = {
    {0x00000002, 0x1234, "\\DATA\\A FILE.BIN", Zeros(1)},
    {0x80000003, 0x20, "\\DATA/SUB/B.BIN", Zeros(3)},
};

class HedWadFamily : public ::testing::Test {
protected:
    kit::ScratchFolder dir;

    static kit::PluginUnderTest Plugin(const std::string& deliverable)
    {
        return kit::PluginUnderTest(kit::PluginPath(deliverable));
    }
    kit::StepResult Extract(const std::string& deliverable, const std::string& table)
    {
        return Plugin(deliverable).ExtractLba(dir.Path(), "DATA.WAD", dir.Path(), table);
    }
    kit::StepResult Rebuild(const std::string& deliverable, const std::string& table)
    {
        return Plugin(deliverable).RebuildLba(dir.Path(), "DATA.WAD", dir.Path(), table);
    }
};

} // namespace

TEST_F(HedWadFamily, ExportValues)
{
    const struct {
        const char* deliverable;
        const char* displayName;
        const char* headerTag;
    } cases[] = {
        {"thp8-hedwad-psp", "PSP Tony Hawk's Project 8 *.Hed | *.Wad", "No Header"},
        {"thaw-hedwad", "PS2 Tony Hawk's American Wasteland *.Hed | *.Wad", "No Header"},
        {"thp8-hedwad", "PS2 Tony Hawk's Project 8 *.Hed | *.Wad", "No Header"},
        {"hedwad-generic", "PS2 Generic [Activision] *.Hed | *.Wad", "FFFF Header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deliverable);
        const kit::PluginUnderTest plugin = Plugin(c.deliverable);
        EXPECT_EQ(plugin.FileId(), c.displayName);
        EXPECT_EQ(kit::ReadableFilter(plugin.Open1()), "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|");
        EXPECT_EQ(kit::ReadableFilter(plugin.Open2()), "HED File(*.HED)|*.HED|All files (*.*)|*.*|");
        EXPECT_EQ(plugin.Padding(), 2048);
        EXPECT_EQ(plugin.OpenCheck(), 2);
        EXPECT_EQ(plugin.TrailerFields(), (std::vector<std::string>{"", "", "", c.headerTag, "", ".wad", ".hed"}));
    }
}

TEST_F(HedWadFamily, StartsByMemberAndTableName)
{
    const auto hed = MakeHed(kTwoRecords);
    const struct {
        const char* deliverable;
        const char* table;
        std::uint32_t start0, start1;
    } cases[] = {
        {"thp8-hedwad-psp", "DATAP.HED", 0x1000, 0x1800},
        {"thp8-hedwad-psp", "datap.hed", 0x1000, 0x1800},
        {"thp8-hedwad-psp", "NEW-DATAP.HED", 0x1000, 0x1800},
        {"thp8-hedwad-psp", "DATA.HED", 0x2, 0x80000003},
        {"thaw-hedwad", "Datap.Hed", 0x1000, 0x1800},
        {"thaw-hedwad", "DATA.HED", 0x2, 0x80000003},
        {"thp8-hedwad", "DATA.HED", 0x1000, 0x1800},
        {"hedwad-generic", "DATAP.HED", 0x2, 0x80000003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + c.table);
        dir.Write(c.table, hed.bytes);
        const auto result = Extract(c.deliverable, c.table);
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read(std::string(c.table) + "-LBA.TXT"),
                  Line(c.start0, 0x1234, 0, "\\DATA\\A_FILE.BIN") + Line(c.start1, 0x20, 0x1A, "\\DATA\\SUB\\B.BIN"));
        EXPECT_TRUE(dir.Read(std::string(c.table) + ".tqx") ==
                    Field(c.start0) + "TarqTarq" + Field(c.start1) + "TarqTarq");
        EXPECT_FALSE(dir.Exists("DATA.WAD-LBA.TXT"));
    }
}

TEST_F(HedWadFamily, GapsBeforeTheNextRecordAndTheEndMarker)
{
    for (const char* deliverable : {"thp8-hedwad-psp", "hedwad-generic"}) {
        for (std::size_t gap = 0; gap <= 5; ++gap) {
            SCOPED_TRACE(std::string(deliverable) + " gap " + std::to_string(gap));
            const auto hed = MakeHed({{0x800, 1, "\\A.BIN", Zeros(gap)}, {0x1000, 2, "\\B.BIN", Zeros(gap)}});
            dir.Write("DATA.HED", hed.bytes);
            const auto result = Extract(deliverable, "DATA.HED");
            ASSERT_FALSE(result.failed) << result.message;
            EXPECT_EQ(dir.Read("DATA.HED-LBA.TXT"),
                      Line(0x800, 1, 0, "\\A.BIN") + Line(0x1000, 2, hed.positions[1], "\\B.BIN"));
        }
    }
}

TEST_F(HedWadFamily, SingleRecordAndEmptyTable)
{
    dir.Write("ONE.HED", MakeHed({{0x800, 5, "\\ONLY.BIN"}}).bytes);
    ASSERT_FALSE(Extract("hedwad-generic", "ONE.HED").failed);
    EXPECT_EQ(dir.Read("ONE.HED-LBA.TXT"), Line(0x800, 5, 0, "\\ONLY.BIN")) << "the end marker is never listed";

    dir.Write("EMPTY.HED", MakeHed({}).bytes);
    for (const char* deliverable : kMembers) {
        SCOPED_TRACE(deliverable);
        const auto result = Extract(deliverable, "EMPTY.HED");
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read("EMPTY.HED-LBA.TXT"), "");
        EXPECT_EQ(dir.Read("EMPTY.HED.tqx"), "");
    }
}

// A stray backslash in a gap: the second scan then runs through the next
// record's start and size, meets zeros and stops at its name's backslash.
// The step back of 9 lands on that record; the generic member steps back 10.
TEST_F(HedWadFamily, StepBackAfterAZeroInTheSecondScan)
{
    const auto hed = MakeHed({{0x800, 1, "\\A.BIN", Zeros(8) + "\\"}, {0x10, 0x20, "\\B.BIN"}});
    ASSERT_EQ(hed.positions[1], 0x18u);
    dir.Write("DATA.HED", hed.bytes);
    for (const char* deliverable : {"thp8-hedwad-psp", "thaw-hedwad", "thp8-hedwad"}) {
        SCOPED_TRACE(deliverable);
        ASSERT_FALSE(Extract(deliverable, "DATA.HED").failed);
        const std::string list = dir.Read("DATA.HED-LBA.TXT");
        EXPECT_NE(list.find("|00000020|00000018|\\B.BIN\r\n"), std::string::npos) << list;
    }
    ASSERT_FALSE(Extract("hedwad-generic", "DATA.HED").failed);
    const std::string list = dir.Read("DATA.HED-LBA.TXT");
    EXPECT_NE(list.find("|00000017|"), std::string::npos) << list;
}

TEST_F(HedWadFamily, RebuildWritesEachMembersStartFieldAndRelistsTheRelinkList)
{
    const auto hed = MakeHed({{0x80000002, 0x1234, "\\A.BIN"}, {0x40000005, 0x20, "\\B.BIN"}});
    const struct {
        const char* deliverable;
        const char* table;
        std::uint32_t start0, start1;
        std::string field0, field1; // the four bytes of each start field afterwards
        bool relistsAsWritten;
    } cases[] = {
        {"thp8-hedwad-psp", "DATAP.HED", 0x80000000, 0x1800, Field(0x00100000), Field(3), true},
        {"thp8-hedwad-psp", "DATA.HED", 0x1234, 0x80000000, Field(0x1234), Field(0x80000000), true},
        {"thaw-hedwad", "DATAP.HED", 0x80000000, 0x1800, Field(0x80100000), Field(0x40000003), true},
        // Byte starts of other tables are written in three bytes but listed
        // from all four, so the kept fourth byte comes back in the listing.
        {"thaw-hedwad", "DATA.HED", 0x123456, 0xFFFFFF, Field(0x80123456), Field(0x40FFFFFF), false},
        {"thp8-hedwad", "DATA.HED", 0x80000000, 0x0FFFF800, Field(0x80F00000), Field(0x4001FFFF), true},
        {"thp8-hedwad", "DATA.HED", 0xFFFFF800, 0x000FF800, Field(0x80FFFFFF), Field(0x400001FF), true},
        {"hedwad-generic", "DATAP.HED", 0x80000000, 0x1801, Field(0x80000000), Field(0x1801), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + c.table);
        const std::string table = c.table;
        dir.Write(table, hed.bytes);
        ASSERT_FALSE(Extract(c.deliverable, table).failed);
        const std::uint32_t second = hed.positions[1];
        const std::string relink =
            Line(c.start0, 0xABCDEF, 0, "\\A.BIN") + Line(c.start1, 0x12345678, second, "\\B.BIN");
        dir.Write(table + "-relink-LBA.TXT", relink);
        const auto result = Rebuild(c.deliverable, table);
        ASSERT_FALSE(result.failed) << result.message;

        std::string expected = hed.bytes;
        expected.replace(0, 8, c.field0 + Field(0xABCDEF));
        expected.replace(second, 8, c.field1 + Field(0x12345678));
        EXPECT_TRUE(dir.Read("NEW-" + table) == expected) << "only the two starts and sizes change";
        EXPECT_TRUE(dir.Read(table) == hed.bytes);

        // The patched copy lists as the relink list said.
        ASSERT_FALSE(Extract(c.deliverable, "NEW-" + table).failed);
        if (c.relistsAsWritten) {
            EXPECT_EQ(dir.Read("NEW-" + table + "-LBA.TXT"), relink);
        }
    }
}

TEST_F(HedWadFamily, StartsThatTheFieldCannotHoldAreRefused)
{
    const auto hed = MakeHed({{0x2, 0x10, "\\A.BIN"}});
    const struct {
        const char* deliverable;
        const char* table;
        std::uint32_t start;
        const char* code;
    } cases[] = {
        {"thaw-hedwad", "DATA.HED", 0x01000000, "Code 408 - "},
        {"thp8-hedwad-psp", "DATAP.HED", 0x1801, "Code 408s - "},
        {"thaw-hedwad", "DATAP.HED", 0x800 + 1, "Code 408s - "},
        {"thp8-hedwad", "DATA.HED", 0x7FF, "Code 408s - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + c.table);
        const std::string table = c.table;
        dir.Write(table, hed.bytes);
        ASSERT_FALSE(Extract(c.deliverable, table).failed);
        dir.Write(table + "-relink-LBA.TXT", Line(c.start, 0x10, 0, "\\A.BIN"));
        const auto result = Rebuild(c.deliverable, table);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
        EXPECT_NE(result.message.find(dir.File(table + "-relink-LBA.TXT")), std::string::npos) << result.message;
        EXPECT_FALSE(dir.Exists("NEW-" + table)) << "a refused rebuild leaves no copy";
    }
}

TEST_F(HedWadFamily, Failures)
{
    dir.Write("DATA.HED", MakeHed(kTwoRecords).bytes);
    dir.Write("NOEND.HED", MakeHed(kTwoRecords).bytes + "\x01");
    dir.Write("TINY.HED", "\xFF\xFF\xFF");
    for (const char* deliverable : kMembers) {
        SCOPED_TRACE(deliverable);
        const kit::PluginUnderTest plugin = Plugin(deliverable);
        kit::ExpectPairedStepFailures(plugin, dir, {"DATA.WAD", "DATA.HED", "MISSING.HED", "GONE.HED"});
        for (const char* bad : {"NOEND.HED", "TINY.HED"}) {
            EXPECT_EQ(Extract(deliverable, bad).message, "Code 101a - invalid file header " + dir.File(bad));
            EXPECT_FALSE(dir.Exists(std::string(bad) + "-LBA.TXT"));
            EXPECT_FALSE(dir.Exists(std::string(bad) + ".tqx"));
        }
    }
}

TEST_F(HedWadFamily, HostileTablesEndInAnError)
{
    const std::string marker = "\xFF\xFF\xFF\xFF";
    const std::string cases[] = {
        Field(1) + Field(2) + "\\NAME RUNS INTO THE MARKER" + marker,
        Field(1) + Field(2) + "\\" + std::string(3000, 'N') + '\0' + marker,
        "\x01\x02" + marker,
    };
    for (const char* deliverable : kMembers) {
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(std::string(deliverable) + " case of " + std::to_string(bytes.size()) + " bytes");
            dir.Write("BAD.HED", bytes);
            const auto result = Extract(deliverable, "BAD.HED");
            EXPECT_TRUE(result.failed);
            const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.HED");
            EXPECT_EQ(result.message.rfind(damaged, 0), 0u) << result.message;
        }
    }
}

TEST_F(HedWadFamily, EveryCutOfATableEndsCleanly)
{
    const std::string valid = MakeHed(kTwoRecords).bytes;
    for (std::size_t cut = 0; cut < valid.size() - 4; ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        dir.Write("CUT.HED", valid.substr(0, cut) + "\xFF\xFF\xFF\xFF");
        const auto result = Extract("thp8-hedwad-psp", "CUT.HED");
        ASSERT_TRUE(result.called);
        if (result.failed) {
            EXPECT_EQ(result.message.rfind("Code 101", 0), 0u) << result.message;
        }
    }
}

// Each member through the four steps, with the start encoding its table name
// selects. The first entry grows across sectors, so the later ones move.
TEST_F(HedWadFamily, RoundTripThroughTheFourSteps)
{
    using hedfixture::StartUnit;
    const struct {
        const char* deliverable;
        const char* wad;
        const char* hed;
        StartUnit unit;
    } cases[] = {
        {"thp8-hedwad-psp", "DATAP.WAD", "DATAP.HED", StartUnit::Sectors},
        {"thp8-hedwad-psp", "DATA.WAD", "DATA.HED", StartUnit::Bytes},
        {"thaw-hedwad", "DATAP.WAD", "DATAP.HED", StartUnit::Sectors},
        {"thaw-hedwad", "DATA.WAD", "DATA.HED", StartUnit::Bytes},
        {"thp8-hedwad", "DATA.WAD", "DATA.HED", StartUnit::Sectors},
        {"hedwad-generic", "DATAP.WAD", "DATAP.HED", StartUnit::Bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deliverable) + " " + c.hed);
        kit::ScratchFolder folder;
        const auto files = hedfixture::MakeHedWad({{"\\DATA\\A.BIN", std::string(3000, 'a')},
                                                   {"\\DATA\\B B.BIN", "bb"},
                                                   {"\\SND/C.VAG", std::string(5000, 'c')}},
                                                  c.unit);
        folder.Write(c.hed, files.hed.bytes);
        folder.Write(c.wad, files.wad);
        const std::string problem =
            kit::CheckRoundTrip({kit::PluginPath(c.deliverable), folder.Path(), c.wad, c.hed,
                                 {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                [](const std::string& extracted) { kit::GrowFirstEntry(extracted); });
        EXPECT_EQ(problem, "");
        // The second extraction equals the edited folder; it must also hold the fixture's data (the
        // kit's own edit cuts the tail of C.VAG: "bb" is no larger than its unit).
        const std::string again = "@NEW-" + std::string(c.wad) + "/";
        EXPECT_TRUE(folder.Read(again + "DATA/A.BIN").substr(0, 3000) == std::string(3000, 'a'));
        EXPECT_EQ(folder.Read(again + "DATA/B_B.BIN"), "bb");
        const std::string c = folder.Read(again + "SND/C.VAG");
        EXPECT_TRUE(!c.empty() && std::string(5000, 'c').starts_with(c));
    }
}
