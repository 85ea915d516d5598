#include "FixtureBytes.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "SharedTableRoundTrip.h"
#include "UpfFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::kUpfSecondHalfBit;

class LaRushUpf : public kit::PairedPluginTest {
protected:
    LaRushUpf() : PairedPluginTest("larush-upf", "DATA0.UPF", "DATA0.UPF") {}

    kit::StepResult ExtractHalf(const std::string& big, const std::string& table = "DATA0.UPF")
    {
        return plugin.ExtractLba(dir.Path(), big, dir.Path(), table);
    }
    kit::StepResult RebuildHalf(const std::string& big, const std::string& table = "DATA0.UPF")
    {
        return plugin.RebuildLba(dir.Path(), big, dir.Path(), table);
    }
};

// Three DATA0 records out of start order, two DATA1 records, one of them at
// DATA1's very first byte.
const std::vector<fixture::UpfRecord> kRecords = {
    {0x3000, 0x10}, {0x1000, 0x20, 7}, {0x2000, 0x30}, {kUpfSecondHalfBit | 0x1000, 0x40}, {kUpfSecondHalfBit, 0x50}};

std::string Data0()
{
    kit::FixtureBytes data0;
    data0.Raw(fixture::UpfTable(kRecords)).PadTo(0x2000).Raw("VAGp").PadTo(0x3010);
    return data0.Bytes();
}

std::string Data1()
{
    kit::FixtureBytes data1;
    data1.Raw("UPF1").U16LE(fixture::kUpfSecondHalf).PadTo(0x1000).Raw("RIFF").PadTo(0x1040);
    return data1.Bytes();
}

std::size_t HeadSize()
{
    return fixture::UpfTable(kRecords).size();
}

// The directory with record i's three words replaced.
std::string WithRecord(std::string bytes, std::size_t i, fixture::UpfRecord record)
{
    kit::FixtureBytes words;
    words.U32LE(record.start).U32LE(record.size).U32LE(record.fileId);
    bytes.replace(fixture::UpfRecordOffset(i), 12, words.Bytes());
    return bytes;
}

} // namespace

TEST_F(LaRushUpf, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp La Rush DATA0.UPF|*.UPF ",
                                .open1 = "UPF File(*.UPF)|*0.UPF|All files (*.*)|*.*|",
                                .open2 = "UPF File(*.UPF)|*0.UPF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 3,
                                .trailer = {"", "", "", "PUPF Header", "", "", ""}});
}

TEST_F(LaRushUpf, TheBigFilesSelectorPicksTheHalfListedInStartOrder)
{
    dir.Write("DATA0.UPF", Data0());
    dir.Write("DATA1.UPF", Data1());
    ASSERT_FALSE(ExtractHalf("DATA0.UPF").failed);
    EXPECT_EQ(dir.Read("DATA0.UPF-LBA.TXT"), "00001000|00000020|00000030|00000007|0000FFFF|file000001.dat\r\n"
                                             "00002000|00000030|00000040|00000000|00000000|file000002.vag\r\n"
                                             "00003000|00000010|00000020|00000000|00000000|file000000.dat\r\n");
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x1000u, 0x2000u, 0x3000u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("DATA0.UPF.tqx"), index.Bytes());
    EXPECT_TRUE(dir.Read("DATA0.UPF.tbl") == Data0().substr(0, HeadSize()));

    const auto result = ExtractHalf("DATA1.UPF");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA1.UPF-LBA.TXT"), "00000000|00000050|00000060|00000000|00000000|file000001.dat\r\n"
                                             "00001000|00000040|00000050|00000000|00000000|file000000.at3\r\n");

    // Any other selector lists every record as it is stored.
    dir.Write("OTHER.UPF", "UPF?\x11\x11");
    ASSERT_FALSE(ExtractHalf("OTHER.UPF").failed);
    const auto all = kit::ReadList(dir.File("OTHER.UPF-LBA.TXT"), 5);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3].startLba, kUpfSecondHalfBit);
    EXPECT_EQ(all[4].startLba, kUpfSecondHalfBit | 0x1000);
}

TEST_F(LaRushUpf, RebuildingTheSecondHalfKeepsTheFirstHalfsPatches)
{
    const std::string data0 = Data0();
    dir.Write("DATA0.UPF", data0);
    dir.Write("DATA1.UPF", Data1());

    ASSERT_FALSE(ExtractHalf("DATA0.UPF").failed);
    dir.Write("NEW-DATA0.UPF", data0);  // as Rebuild File writes it
    dir.Write("DATA0.UPF-relink-LBA.TXT", "00000800|00000021|00000030|00000009|0000FFFF|file000001.dat\r\n"
                                          "00001000|00000031|00000040|00000000|00000000|file000002.vag\r\n"
                                          "00001800|00000011|00000020|00000000|00000000|file000000.dat\r\n");
    auto result = RebuildHalf("DATA0.UPF");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_FALSE(dir.Exists("DATA0.UPF.tbl")) << "the side table is gone once written";

    ASSERT_FALSE(ExtractHalf("DATA1.UPF").failed);
    dir.Write("DATA1.UPF-relink-LBA.TXT", "00000040|00000051|00000060|00000000|00000000|file000001.dat\r\n"
                                          "00000800|00000041|00000050|00000000|00000000|file000000.at3\r\n");
    result = RebuildHalf("DATA1.UPF");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = data0;
    expected = WithRecord(expected, 0, {0x1800, 0x11});
    expected = WithRecord(expected, 1, {0x800, 0x21, 9});
    expected = WithRecord(expected, 2, {0x1000, 0x31});
    expected = WithRecord(expected, 3, {kUpfSecondHalfBit | 0x800, 0x41});
    expected = WithRecord(expected, 4, {kUpfSecondHalfBit | 0x40, 0x51});
    EXPECT_TRUE(dir.Read("NEW-DATA0.UPF") == expected)
        << "only the listed records' start, size and file id change, in both halves";
    EXPECT_TRUE(dir.Read("DATA0.UPF") == data0);
}

TEST_F(LaRushUpf, ANewTableOfAnotherDirectoryIsRefused)
{
    dir.Write("DATA0.UPF", Data0());
    dir.Write("DATA1.UPF", Data1());
    dir.Write("NEW-DATA0.UPF", fixture::UpfTable({{0, 1}}));
    EXPECT_EQ(ExtractHalf("DATA1.UPF").message,
              "Code 105s - Error!!! " + dir.File("NEW-DATA0.UPF") + " does not hold the directory of " +
                  dir.File("DATA0.UPF") + "; remove it to start the rebuild afresh");
    EXPECT_FALSE(dir.Exists("DATA0.UPF.tbl"));
}

TEST_F(LaRushUpf, RebuildRefusesStartsItCannotStoreAndLeavesTheNewFileAsItWas)
{
    const std::string data0 = Data0();
    dir.Write("DATA0.UPF", data0);
    dir.Write("DATA1.UPF", Data1());
    const std::string relink1 = dir.File("DATA1.UPF-relink-LBA.TXT");
    const std::string relink0 = dir.File("DATA0.UPF-relink-LBA.TXT");
    const struct {
        std::string big, relink, message;
    } cases[] = {
        {"DATA1.UPF", "00000040|00000051|00000060|00000000|00000000|a\r\n80000000|00000041|00000050|00000000|00000000|b\r\n",
         "Code 408 - Error!!! the StartLba 80000000 of line 2 of " + relink1 +
             " lies beyond the 2 GiB a DATA1.UPF start can address"},
        {"DATA0.UPF", "00000800|00000021|00000030|00000009|0000FFFF|a\r\n00000010|00000031|00000040|00000000|00000000|b\r\n",
         "Code 408 - Error!!! the StartLba 00000010 of line 2 of " + relink0 + " lies inside the directory at the "
             "start of " + dir.File("NEW-DATA0.UPF")},
        {"DATA0.UPF", "00000800|00000021|00000300|00000009|0000FFFF|a\r\n",
         "Code 402p - Error!!! the position 00000300 of line 1 of " + relink0 + " lies outside " +
             dir.File("DATA0.UPF.tbl")},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(ExtractHalf(c.big).failed);
        dir.Write("NEW-DATA0.UPF", data0);
        dir.Write(c.big + "-relink-LBA.TXT", c.relink);
        EXPECT_EQ(RebuildHalf(c.big).message, c.message);
        EXPECT_TRUE(dir.Read("NEW-DATA0.UPF") == data0) << c.message;
        std::remove(dir.File("NEW-DATA0.UPF").c_str());
    }
}

TEST_F(LaRushUpf, Failures)
{
    const std::string data0 = Data0();
    dir.Write("DATA0.UPF", data0);
    const std::string& d = dir.Path();
    EXPECT_EQ(plugin.ExtractLba(d, "", d, "DATA0.UPF").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "DATA0.UPF", d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(ExtractHalf("DATA0.UPF", "NONE.UPF").message, "Code 101 - Error Opening " + dir.File("NONE.UPF"));
    dir.Write("BAD0.UPF", "XUPF" + data0.substr(4));
    EXPECT_EQ(ExtractHalf("DATA0.UPF", "BAD0.UPF").message, "Code 101a - invalid file header " + dir.File("BAD0.UPF"));
    EXPECT_FALSE(dir.Exists("DATA0.UPF-LBA.TXT"));
    EXPECT_FALSE(dir.Exists("BAD0.UPF.tbl"));
    EXPECT_EQ(ExtractHalf("DATA1.UPF").message, "Code 102a - Error Opening " + dir.File("DATA1.UPF"));
    EXPECT_FALSE(dir.Exists("DATA0.UPF.tbl"));

    EXPECT_EQ(plugin.RebuildLba(d, "", d, "DATA0.UPF").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, "DATA0.UPF", d, "").message, "Code 400b - Error No TableFile Selected ");
    EXPECT_EQ(RebuildHalf("DATA0.UPF").message, "Code 401 - Error Opening " + dir.File("NEW-DATA0.UPF"));
    EXPECT_FALSE(dir.Exists("NEW-DATA0.UPF")) << "this plug-in never makes the NEW- file";
    dir.Write("NEW-DATA0.UPF", data0);
    EXPECT_EQ(RebuildHalf("DATA0.UPF").message, "Code 402 - Error Opening " + dir.File("DATA0.UPF-relink-LBA.TXT"));
    dir.Write("DATA0.UPF-relink-LBA.TXT", "00000800|00000021|00000030|00000009|0000FFFF|a\r\n");
    EXPECT_EQ(RebuildHalf("DATA0.UPF").message, "Code 404- Error Opening " + dir.File("DATA0.UPF.tqx"));
    dir.Write("DATA0.UPF.tqx", "TarqTarqTarq");
    EXPECT_EQ(RebuildHalf("DATA0.UPF").message, "Code 405- Error Opening " + dir.File("DATA0.UPF.tbl"));
    dir.Write("DATA0.UPF.tbl", data0.substr(0, HeadSize()));
    dir.Write("NEW-DATA0.UPF", data0.substr(0, 40));
    EXPECT_EQ(RebuildHalf("DATA0.UPF").message, "Code 401t - Error!!! " + dir.File("NEW-DATA0.UPF") +
                                                    " is shorter than the directory in " + dir.File("DATA0.UPF.tbl") +
                                                    " that goes over its start");
    EXPECT_TRUE(dir.Exists("DATA0.UPF.tbl")) << "a failed rebuild keeps its side table";
}

TEST_F(LaRushUpf, DamagedHeadersEndInAnError)
{
    const std::string valid = Data0();
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("DATA0.UPF") + ": ";
    std::string hugeCount = valid;
    hugeCount.replace(8, 4, "\xFF\xFF\xFF\xFF");
    std::string longDirectory = valid;
    longDirectory.replace(16, 4, std::string("\x00\xFF\xFF\x7F", 4));
    std::string farFirst = valid;
    farFirst.replace(12, 4, "\xFF\xFF\xFF\xFF");
    const struct {
        std::string table, what;
    } cases[] = {
        {hugeCount, "4294967295 records do not fit the directory's 96 bytes"},
        {longDirectory, "the directory at 32 (2147483392 bytes) lies past the end of the file (12304 bytes)"},
        {farFirst, "the directory at 4294967295 (96 bytes) lies past the end of the file (12304 bytes)"},
    };
    for (const auto& c : cases) {
        dir.Write("DATA0.UPF", c.table);
        EXPECT_EQ(ExtractHalf("DATA0.UPF").message, damaged + c.what);
    }
    dir.Write("DATA0.UPF", valid);
    dir.Write("DATA1.UPF", "UPF1\xD0");
    EXPECT_EQ(ExtractHalf("DATA1.UPF").message, "Code 101t - Error!!! damaged or truncated file " +
                                                    dir.File("DATA1.UPF") +
                                                    ": a read at 4 (2 bytes) lies past the end of the file (5 bytes)");
}

TEST_F(LaRushUpf, RoundTripOfEachHalfThroughTheFourSteps)
{
    const std::vector<std::string> first = {std::string(5000, 'e'), "VAGp" + std::string(300, 'v'), "dd"};
    const std::vector<std::string> second = {"RIFF" + std::string(2500, 'r'), std::string(4000, 's')};
    // Each half's data lies in the reverse of table order.
    const auto files = fixture::UpfFiles({{false, first[2], 3}, {true, second[1]}, {false, first[1]},
                                          {true, second[0], 5}, {false, first[0]}});
    dir.Write("DATA0.UPF", files.data0);
    dir.Write("DATA1.UPF", files.data1);
    const auto grow = [](const std::string& folder) { kit::GrowFirstEntry(folder); };

    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA0.UPF", "DATA0.UPF", first}, grow), "");
    const auto firstRelinked = kit::ReadList(dir.File("DATA0.UPF-relink-LBA.TXT"), 5);
    // Lists are named after the big file, so DATA1.UPF's pass runs as a table shared by several big files.
    EXPECT_EQ(kit::CheckSharedTableRoundTrip(plugin.Path(), dir, "DATA1.UPF", "DATA0.UPF", second, 5), "");

    // The rebuilt DATA0.UPF still lists its own half as the first rebuild left it.
    ASSERT_FALSE(ExtractHalf("NEW-DATA0.UPF", "NEW-DATA0.UPF").failed);
    const auto listed = kit::ReadList(dir.File("NEW-DATA0.UPF-LBA.TXT"), 5);
    ASSERT_EQ(listed.size(), firstRelinked.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].startLba, firstRelinked[i].startLba) << i;
        EXPECT_EQ(listed[i].fileSize, firstRelinked[i].fileSize) << i;
    }
}
