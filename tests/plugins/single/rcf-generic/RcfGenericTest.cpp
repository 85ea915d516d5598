#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RcfFixture.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::kRcfCountField;
using fixture::kRcfDefaultNameDirectory;
using fixture::kRcfNameDirectoryField;
using fixture::kRcfNameDirectoryHeader;
using fixture::kRcfSizeField;
using fixture::kRcfStartField;
using fixture::MakeRcf;
using fixture::RcfRecord;
using fixture::RcfEntry;

class RcfGeneric : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("rcf-generic")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(RcfGeneric, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 PSP Generic The Hulk|Crash Team*.RCF",
                                .open1 = "RCF File(*.RCF)|*.RCF|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(RcfGeneric, ListsInDataOrderWithNamesInDataOrder)
{
    dir.Write("GAME.RCF", MakeRcf(fixture::SampleRcfEntries()));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.RCF");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.RCF-LBA.TXT"), "00000800|00000010|0000004C|art\\first.p3d\r\n"
                                            "00001000|00000900|00000058|second.bin\r\n"
                                            "00002000|00000001|00000040|sub\\deeper\\third.dat\r\n");
    EXPECT_EQ(dir.Read("GAME.RCF.tqx"),
              std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq\x00\x20\x00\x00TarqTarq", 36));
}

TEST_F(RcfGeneric, EqualStartsKeepTableOrder)
{
    dir.Write("SAME.RCF", MakeRcf({{0x800, 4, "a"}, {0x800, 8, "b"}, {0x400, 1, "c"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SAME.RCF").failed);
    EXPECT_EQ(dir.Read("SAME.RCF-LBA.TXT"), "00000400|00000001|00000058|c\r\n"
                                            "00000800|00000004|00000040|a\r\n"
                                            "00000800|00000008|0000004C|b\r\n");
}

TEST_F(RcfGeneric, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.RCF", MakeRcf({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.RCF").failed);
    EXPECT_EQ(dir.Read("EMPTY.RCF-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.RCF.tqx"), "");
}

TEST_F(RcfGeneric, RebuildPatchesOnlyStartAndSize)
{
    const std::string original = MakeRcf(fixture::SampleRcfEntries());
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.RCF", original,
                                                  "00000800|00000014|0000004C|art\\first.p3d\r\n"
                                                  "00001000|00000900|00000058|second.bin\r\n"
                                                  "00002800|00000001|00000040|sub\\deeper\\third.dat\r\n"}));
    std::string expected = original;
    expected[RcfRecord(1) + kRcfSizeField] = 0x14;
    expected[RcfRecord(0) + kRcfStartField + 1] = 0x28;
    EXPECT_TRUE(dir.Read("NEW-GAME.RCF") == expected) << "only the +4 and +8 words of listed records change";
}

TEST_F(RcfGeneric, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.RCF", MakeRcf(fixture::SampleRcfEntries())});
}

TEST_F(RcfGeneric, HostileArchivesEndInAnError)
{
    const std::string valid = MakeRcf(fixture::SampleRcfEntries());
    std::string hugeCount = valid;
    hugeCount[kRcfCountField + 3] = '\x7f';
    std::string directoryOutside = valid;
    directoryOutside[kRcfNameDirectoryField + 3] = '\x40';
    std::string hugeNameLength = valid;
    hugeNameLength[kRcfDefaultNameDirectory + kRcfNameDirectoryHeader + 3] = '\x7f';
    std::string longName = MakeRcf({{0x800, 1, std::string(3000, 'n')}}, 0x2000);
    const std::string cases[] = {hugeCount, directoryOutside, hugeNameLength, longName, valid.substr(0, 50),
                                 valid.substr(0, kRcfDefaultNameDirectory + 30)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.RCF", cases);
}

TEST_F(RcfGeneric, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleRcfEntries();
    dir.Write("GAME.RCF", MakeRcf(entries, 0x2001));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.RCF", "", {entries[1].data, entries[2].data, entries[0].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

// D may point behind the data: the rebuild carries the name directory to the
// new end and moves D, so the NEW- file lists under the same names.
TEST_F(RcfGeneric, NameDirectoryBehindTheDataIsCarried)
{
    const auto entries = fixture::SampleRcfEntries();
    dir.Write("LATE.RCF", MakeRcf(entries, 0, 0x2001));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "LATE.RCF", "", {entries[1].data, entries[2].data, entries[0].data}}, nullptr);
    EXPECT_EQ(problem, "");
    EXPECT_GT(kit::LoadU32LE(dir.Read("NEW-LATE.RCF"), kRcfNameDirectoryField), 0x2001u);
}
