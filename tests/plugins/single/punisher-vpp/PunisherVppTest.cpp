/*
 * Tests the punisher-vpp plugin, whose archives store sizes but no data starts. ExtractLba has to
 * derive the starts by adding up sizes in whole 2048-byte sectors from the end of the directory,
 * and most expectations here follow from that sum. RebuildLba writes a listed size into both size
 * words of its record and sets the header's length from the NEW- archive itself. The damaged
 * archives aim at the same sums and offsets.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "VppFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::kVppCountField;
using fixture::kVppDirectoryField;
using fixture::kVppLengthField;
using fixture::kVppSizesField;
using fixture::MakeVpp;
using fixture::VppRecord;

class PunisherVpp : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("punisher-vpp")};
    kit::ScratchFolder dir;
};

using kit::Le32;

} // namespace

TEST_F(PunisherVpp, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 The Punisher *.VPP",
                                .open1 = "VPP File(*.VPP)|*.VPP|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "CEOA Header", "", "", ""}});
}

TEST_F(PunisherVpp, StartsFollowTheDirectoryInWholeSectors)
{
    dir.Write("GAME.VPP", MakeVpp(fixture::SampleVppEntries()));
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.VPP");
    ASSERT_FALSE(result.failed) << result.message;
    // Three records of 32 bytes from 0x40 end at 0xA0, so data starts at 0x800. The 100 bytes of
    // entry 0 take one sector, which puts entry 1 at 0x1000. The third field is the size word of
    // the record: 0x40 + 24 = 0x58, then 0x20 more for each record.
    EXPECT_EQ(dir.Read("GAME.VPP-LBA.TXT"), "00000800|00000064|00000058|000000-snd\\a.vag\r\n"
                                            "00001000|00000800|00000078|000001-b.bin\r\n"
                                            "00001800|00000BB8|00000098|000002-c.dat\r\n");
    EXPECT_EQ(dir.Read("GAME.VPP.tqx"),
              std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq\x00\x18\x00\x00TarqTarq", 36));
}

TEST_F(PunisherVpp, FirstStartIsTheSectorAboveTheDirectory)
{
    // A directory that ends exactly on a sector still gets a whole sector more: 2048 + 64 * 32 =
    // 0x1000 gives 0x1800, not 0x1000. The others end at 2144 and 52 and go to the next boundary.
    const struct {
        std::uint32_t directory;
        std::size_t count;
        std::string firstStart;
    } cases[] = {{2048, 3, "00001000"}, {2048, 64, "00001800"}, {0x14, 1, "00000800"}};
    for (const auto& c : cases) {
        const std::vector<fixture::VppEntry> entries(c.count, {"x", "data"});
        dir.Write("ONE.VPP", MakeVpp(entries, c.directory));
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "ONE.VPP").failed);
        EXPECT_EQ(dir.Read("ONE.VPP-LBA.TXT").substr(0, 8), c.firstStart) << c.directory << " " << c.count;
    }
}

TEST_F(PunisherVpp, NamesStayInsideTheirFieldAndEmptyEntriesTakeNoSector)
{
    // The size word follows the field directly, so a name read up to a NUL would take in the byte
    // 4 of its own size.
    const std::string fullField = "abcdefghijklmnopqrstuvwx";  // 24 bytes, no NUL
    dir.Write("NAMES.VPP", MakeVpp({{fullField, "1234"}, {"empty", ""}, {"last", "z"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "NAMES.VPP").failed);
    // The empty entry adds no sector, so it shares the start 0x1000 with the entry behind it.
    EXPECT_EQ(dir.Read("NAMES.VPP-LBA.TXT"), "00000800|00000004|00000058|000000-" + fullField + "\r\n"
                                             "00001000|00000000|00000078|000001-empty\r\n"
                                             "00001000|00000001|00000098|000002-last\r\n");
}

TEST_F(PunisherVpp, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.VPP", MakeVpp({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.VPP").failed);
    EXPECT_EQ(dir.Read("EMPTY.VPP-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.VPP.tqx"), "");
}

TEST_F(PunisherVpp, RebuildWritesBothSizesAndTheLengthPlusASector)
{
    const std::string original = MakeVpp(fixture::SampleVppEntries());
    // 0x1234 bytes need three sectors, which moves the last start to 0x1000 + 0x1800 = 0x2800. No
    // start is stored, so that move leaves no trace in the expected archive.
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.VPP", original,
                                                  "00000800|00000064|00000058|000000-snd\\a.vag\r\n"
                                                  "00001000|00001234|00000078|000001-b.bin\r\n"
                                                  "00002800|00000BB8|00000098|000002-c.dat\r\n"}));
    std::string expected = original;
    expected.replace(kVppLengthField, 4, Le32(static_cast<std::uint32_t>(original.size() + 2048)));
    // MakeVpp fills the second size word with the size plus 0x100, so even an entry of unchanged
    // size shows whether both words were written.
    expected.replace(VppRecord(0) + kVppSizesField, 8, Le32(0x64) + Le32(0x64));
    expected.replace(VppRecord(1) + kVppSizesField, 8, Le32(0x1234) + Le32(0x1234));
    expected.replace(VppRecord(2) + kVppSizesField, 8, Le32(0xBB8) + Le32(0xBB8));
    EXPECT_TRUE(dir.Read("NEW-GAME.VPP") == expected) << "only the sizes and the length change";

    // With an empty relink list no size is touched, yet the length must still follow the real size
    // of the NEW- archive, here 5 bytes more, plus 2048.
    dir.Write("NEW-GAME.VPP", original + "grown");
    dir.Write("GAME.VPP-relink-LBA.TXT", "");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "GAME.VPP").failed);
    EXPECT_EQ(dir.Read("NEW-GAME.VPP").substr(kVppLengthField, 4), Le32(static_cast<std::uint32_t>(original.size() + 5 + 2048)));
}

TEST_F(PunisherVpp, Failures)
{
    const std::string valid = MakeVpp(fixture::SampleVppEntries());
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.VPP", valid, {{"BAD.VPP", "\xCE\x0A\x89\x52" + valid.substr(4)}}});
}

TEST_F(PunisherVpp, HostileArchivesEndInAnError)
{
    const std::string valid = MakeVpp(fixture::SampleVppEntries());
    std::string hugeCount = valid;
    // Sets the top byte of the count, which becomes 0x7F000003; the directory offset below becomes
    // 0x40000040 in the same way.
    hugeCount[kVppCountField + 3] = '\x7f';
    std::string directoryOutside = valid;
    directoryOutside[kVppDirectoryField + 3] = '\x40';
    const std::string past4GiB = MakeVpp({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    std::string hugeSizes = past4GiB;
    // The second entry would start at 0x800 + 0xFFFFF000 = 0xFFFFF800, which still fits 32 bits.
    // Adding the second size passes 4 GiB, so a third entry is needed to give a start that does
    // not fit.
    for (std::size_t index : {0, 1})
        hugeSizes.replace(VppRecord(index) + kVppSizesField, 4, Le32(0xFFFFF000));
    // The first cut ends inside the count at 8, the second after two of the three records, as 0x40
    // + 2 * 32 = 0x80.
    const std::string cases[] = {hugeCount, directoryOutside, hugeSizes, valid.substr(0, 10), valid.substr(0, 0x80)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.VPP", cases);
}

TEST_F(PunisherVpp, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleVppEntries();
    dir.Write("GAME.VPP", MakeVpp(entries));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.VPP", "", {entries[0].data, entries[1].data, entries[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
