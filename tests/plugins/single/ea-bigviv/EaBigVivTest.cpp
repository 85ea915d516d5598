/*
 * Runs the ea-bigviv plugin on archives built in memory and compares its lists, side files,
 * rebuilt archives and messages with exact expected text. ExtractLba turns GAME.BIG into
 * GAME.BIG-LBA.TXT and GAME.BIG.tqx; RebuildLba reads GAME.BIG-relink-LBA.TXT and patches
 * NEW-GAME.BIG in place, so tests of one step write that step's inputs by hand. The sample's first
 * entry lies at 0x200 and its second at 0x100, so output sorted by data position would not match.
 */
#include "BigVivFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::BigLength;
using fixture::MakeBigViv;

// GoogleTest builds a new fixture object for each TEST_F, so a test must write the files it needs
// and cannot count on an earlier test having run.
class EaBigViv : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("ea-bigviv")};
    kit::ScratchFolder dir;
};

using kit::Le32;
using kit::Be32;

// Record positions of SampleBigEntries: 16, then each 8 + name + NUL further.
constexpr char kSampleList[] = "00000200|00000010|00000010|art\\first_file.fsh\r\n"
                               "00000100|00000080|0000002B|second.dat\r\n"
                               "00000300|00000001|0000003E|x\r\n";

} // namespace

TEST_F(EaBigViv, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 EA Generic *.viv|*.big",
                                .open1 = "EA big/viv File(*.BIG,*.VIV)|*.BIG;*.VIV|All files (*.*)|*.*|",
                                .padding = 64,
                                .openCheck = 1,
                                .trailer = {"", "", "", "BIG Header", "", "", ""}});
}

TEST_F(EaBigViv, ListsBigEndianValuesInTableOrder)
{
    dir.Write("GAME.BIG", MakeBigViv(fixture::SampleBigEntries()));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.BIG");
    ASSERT_FALSE(result.failed) << result.message;
    // The stored name "art/first file.fsh" is listed with a backslash for the slash and an
    // underscore for the blank.
    EXPECT_EQ(dir.Read("GAME.BIG-LBA.TXT"), kSampleList);
    // The side file opens with the first listed start, 0x200, in little-endian order, although the
    // archive itself stores its values big-endian.
    EXPECT_EQ(dir.Read("GAME.BIG.tqx").substr(0, 12), std::string("\x00\x02\x00\x00TarqTarq", 12));
}

TEST_F(EaBigViv, VersionFiveShiftsTheTableAndEveryRecordByOneByte)
{
    dir.Write("FIVE.VIV", MakeBigViv(fixture::SampleBigEntries(), '5'));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "FIVE.VIV").failed);
    // The first record sits at 17 = 0x11. It takes 8 + 18 + NUL + 1 extra byte = 28, so the second
    // is at 0x2D; that one takes 20, so the third is at 0x41.
    EXPECT_EQ(dir.Read("FIVE.VIV-LBA.TXT"), "00000200|00000010|00000011|art\\first_file.fsh\r\n"
                                            "00000100|00000080|0000002D|second.dat\r\n"
                                            "00000300|00000001|00000041|x\r\n");
    // Another digit as the version must keep the plain layout: the shift belongs to '5' alone.
    dir.Write("FOUR.VIV", MakeBigViv(fixture::SampleBigEntries(), '4'));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "FOUR.VIV").failed);
    EXPECT_EQ(dir.Read("FOUR.VIV-LBA.TXT"), kSampleList);
}

TEST_F(EaBigViv, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.BIG", MakeBigViv({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BIG").failed);
    EXPECT_EQ(dir.Read("EMPTY.BIG-LBA.TXT"), "");
    // With no entry there is no first start to record, so the side file exists but stays empty.
    EXPECT_EQ(dir.Read("EMPTY.BIG.tqx"), "");
}

TEST_F(EaBigViv, RebuildWritesBigEndianValuesAndTheLengthInTheOriginalsOrder)
{
    const struct {
        BigLength original;
        bool littleEndian;
    } cases[] = {{BigLength::LittleEndian, true}, {BigLength::BigEndian, false}, {BigLength::Other, false}};
    // A length field that holds the file size in neither byte order comes back big-endian, like
    // the second case.
    for (const auto& c : cases) {
        const std::string original = MakeBigViv(fixture::SampleBigEntries(), 'F', c.original);
        // The 0x40 extra bytes make NEW- 0x440 long against the original's 0x400, so a length
        // copied from the original would be noticed.
        const std::string rebuilt = original + std::string(0x40, 'g');
        ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.BIG", original,
                                                      "00000140|00000010|00000010|art\\first_file.fsh\r\n"
                                                      "00000100|00000080|0000002B|second.dat\r\n"
                                                      "00000340|00000001|0000003E|x\r\n",
                                                      rebuilt}));
        std::string expected = rebuilt;
        const auto length = static_cast<std::uint32_t>(rebuilt.size());
        expected.replace(4, 4, c.littleEndian ? Le32(length) : Be32(length));
        // Records 1 and 3 move to 0x140 and 0x340. Record 2 keeps 0x100, and the listed sizes
        // equal the stored ones, so nothing else in the table differs.
        expected.replace(0x10, 4, Be32(0x140));
        expected.replace(0x3E, 4, Be32(0x340));
        EXPECT_TRUE(dir.Read("NEW-GAME.BIG") == expected) << "only starts, sizes and the length change";
    }
}

TEST_F(EaBigViv, RebuildRefusals)
{
    const std::string original = MakeBigViv(fixture::SampleBigEntries());
    dir.Write("GAME.BIG", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.BIG").failed);
    dir.Write("NEW-GAME.BIG", original);

    // The rebuilt file's first entry would begin inside the table.
    dir.Write("GAME.BIG-relink-LBA.TXT", "00000040|00000010|00000010|art\\first_file.fsh\r\n");
    // The table ends at 0x3E + 8 + 2 = 0x48, so a start of 0x40 overlaps its last record. Only the
    // code at the front of the message is compared.
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BIG").message.rfind("Code 408d - ", 0), 0u);

    // The original is needed for its length field's byte order.
    dir.Write("GAME.BIG-relink-LBA.TXT", "00000200|00000010|00000010|art\\first_file.fsh\r\n");
    // The list is valid again at this point, so the missing original is the one cause left for a
    // refusal.
    std::remove(dir.File("GAME.BIG").c_str());
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.BIG").message, "Code 405- Error Opening " + dir.File("GAME.BIG"));
    EXPECT_TRUE(dir.Read("NEW-GAME.BIG") == original) << "a refused rebuild patches nothing";
}

TEST_F(EaBigViv, Failures)
{
    const std::string valid = MakeBigViv(fixture::SampleBigEntries());
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.BIG", valid, {{"BAD.BIG", "BIT" + valid.substr(3)}}});
}

TEST_F(EaBigViv, HostileArchivesEndInAnError)
{
    const std::string valid = MakeBigViv(fixture::SampleBigEntries());
    std::string hugeCount = valid;
    hugeCount[8] = '\x7f';
    // The table ends at 16 + 8 + 3001 = 3025, before the data at 0x1000, and the file is 0x1001
    // bytes long to hold the entry's one byte. That leaves the 3000-character name as the cause of
    // the refusal.
    const std::string longName = MakeBigViv({{0x1000, 1, std::string(3000, 'n')}}, 'F', BigLength::LittleEndian, 0x1001);
    // Setting byte 8, the high byte of the count, gives 0x7F000003 entries. The cuts end inside
    // the signature, inside the count and inside the first name.
    const std::string cases[] = {hugeCount, longName, valid.substr(0, 3), valid.substr(0, 10), valid.substr(0, 0x20)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.BIG", cases);
}

TEST_F(EaBigViv, RoundTripThroughTheFourSteps)
{
    for (char version : {'F', '5'}) {
        const auto entries = fixture::SampleBigEntries();
        dir.Write("GAME.BIG", MakeBigViv(entries, version));
        // The expected data is passed in table order, the order in which the plugin lists the
        // entries.
        const std::string problem = kit::CheckRoundTrip(
            {plugin.Path(), dir.Path(), "GAME.BIG", "", {entries[0].data, entries[1].data, entries[2].data}},
            [](const std::string& folder) { kit::GrowFirstEntry(folder); });
        EXPECT_EQ(problem, "") << version;
    }
}
