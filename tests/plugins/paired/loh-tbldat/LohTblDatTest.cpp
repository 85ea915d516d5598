#include "FixtureBytes.h"
#include "LohTblFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string IndexOf(std::initializer_list<std::uint32_t> starts)
{
    kit::FixtureBytes index;
    for (std::uint32_t start : starts)
        index.U32LE(start).Raw("TarqTarq");
    return index.Bytes();
}

std::vector<std::string> ListLines(const std::string& list)
{
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LohTblDat : public kit::PairedPluginTest {
protected:
    LohTblDat() : PairedPluginTest("loh-tbldat", "GAMEDAT.BIN", "GAMETBL.BIN") {}
};

} // namespace

TEST_F(LohTblDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Legend Of Heroes *TBL.BIN| *DAT.BIN",
                                .open1 = "DAT.BIN File(*DAT.BIN)|*DAT.BIN|All files (*.*)|*.*|",
                                .open2 = "TBL.BIN File(*TBL.BIN)|*TBL.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(LohTblDat, ListsRecordsToTheEndNamedAfterTheTable)
{
    const std::string table = fixture::LohTbl({{0x800, 0x10}, {0x1000, 0x20}});
    ASSERT_EQ(table.size(), 164u);
    dir.Write("GAMETBL.BIN", table);
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAMETBL.BIN-LBA.TXT"), "00000800|00000010|00000094|file0000.DAT\r\n"
                                               "00001000|00000020|0000009C|file0001.DAT\r\n");
    EXPECT_EQ(dir.Read("GAMETBL.BIN.tqx"), IndexOf({0x800, 0x1000}));
    EXPECT_FALSE(dir.Exists("GAMEDAT.BIN-LBA.TXT"));
}

TEST_F(LohTblDat, EmptyRecordsAreSkippedWithoutANumber)
{
    dir.Write("GAMETBL.BIN", fixture::LohTbl({{0x800, 1}, {0, 5}, {0x1000, 2}}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAMETBL.BIN-LBA.TXT"), "00000800|00000001|00000094|file0000.DAT\r\n"
                                               "00001000|00000002|000000A4|file0001.DAT\r\n");
}

TEST_F(LohTblDat, NumberRangesChooseTheExtension)
{
    dir.Write("GAMETBL.BIN", fixture::LohTbl(std::vector<fixture::LohRecord>(2400, {0x800, 1})));
    ASSERT_FALSE(Extract().failed);
    const auto lines = ListLines(dir.Read("GAMETBL.BIN-LBA.TXT"));
    ASSERT_EQ(lines.size(), 2400u);
    const struct {
        std::size_t number;
        const char* name;
    } cases[] = {
        {648, "file0648.DAT"},  {649, "file0649.VAG"},  {736, "file0736.VAG"},  {737, "file0737.DAT"},
        {2326, "file2326.DAT"}, {2327, "file2327.PMF"}, {2331, "file2331.PMF"}, {2332, "file2332.DAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines[c.number].substr(27), std::string(c.name) + "\r") << c.number;
}

TEST_F(LohTblDat, HeaderWithoutRecordsListsNothing)
{
    dir.Write("GAMETBL.BIN", fixture::LohTbl({}));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("GAMETBL.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("GAMETBL.BIN.tqx"), "");
}

TEST_F(LohTblDat, RebuildPatchesStartAndSizeOfAFreshCopy)
{
    const std::string table = fixture::LohTbl({{0x800, 1}, {0, 5}, {0x1000, 2}});
    ASSERT_TRUE(ListAndRebuild(table, "00000800|00000801|00000094|file0000.DAT\r\n"
                                      "00001800|00000002|000000A4|file0001.DAT\r\n"));
    const std::string patched = dir.Read("NEW-GAMETBL.BIN");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(kit::LoadU32LE(patched, 0x98), 0x801u);
    EXPECT_EQ(kit::LoadU32LE(patched, 0xA4), 0x1800u);
    // The header and the empty record stay; only the listed records may differ.
    std::string masked = patched;
    for (std::size_t record : {0x94, 0xA4})
        masked.replace(record, 8, table, record, 8);
    EXPECT_TRUE(masked == table);
    EXPECT_TRUE(dir.Read("GAMETBL.BIN") == table) << "the table file itself is never changed";
}

TEST_F(LohTblDat, Failures)
{
    const std::string valid = fixture::LohTbl({{0x800, 1}});
    dir.Write("GAMETBL.BIN", valid);
    kit::ExpectPairedStepFailures(plugin, dir, {"GAMEDAT.BIN", "GAMETBL.BIN", "NONETBL.BIN", "GONETBL.BIN"});
    for (const std::string& bytes : {"GVF\x01" + valid.substr(4), "GVFX" + valid.substr(4), std::string("GV")}) {
        dir.Write("BADTBL.BIN", bytes);
        EXPECT_EQ(Extract("BADTBL.BIN").message, "Code 101a - invalid file header " + dir.File("BADTBL.BIN"));
    }
    EXPECT_FALSE(dir.Exists("BADTBL.BIN-LBA.TXT"));
    EXPECT_FALSE(dir.Exists("BADTBL.BIN.tqx"));
}

TEST_F(LohTblDat, TruncatedTablesEndInAnError)
{
    const std::string valid = fixture::LohTbl({{0x800, 1}, {0x1000, 2}});
    const struct {
        std::string bytes, what;
    } cases[] = {
        {valid.substr(0, 100), "it ends inside its 148-byte header"},
        {valid.substr(0, valid.size() - 3), "it ends inside an 8-byte record of its table"},
        {valid + "\x01", "it ends inside an 8-byte record of its table"},
    };
    for (const auto& c : cases) {
        dir.Write("GAMETBL.BIN", c.bytes);
        EXPECT_EQ(Extract().message,
                  "Code 101t - Error!!! damaged or truncated file " + dir.File("GAMETBL.BIN") + ": " + c.what);
    }
}

TEST_F(LohTblDat, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::LohPair({std::string(3000, 'a'), "bb", std::string(5000, 'c')});
    dir.Write("GAMETBL.BIN", files.tbl);
    dir.Write("GAMEDAT.BIN", files.dat);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAMEDAT.BIN", "GAMETBL.BIN",
                                                     {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
