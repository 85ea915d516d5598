/*
 * Checks how the shrek-hdrdat plugin walks a header's chain of typed records, lists the sounds and
 * patches the header again. Folder records set the path for the sounds after them, and the list is
 * sorted by DAT offset rather than header order. Each line therefore keeps the place of its offset
 * field, the link back to the record during a rebuild. MakeHdr reports these places in header
 * order, so the tests pick them by the sound's position in the header. MakeHdrPair adds a matching
 * DAT for the round trip.
 */
#include "FixtureBytes.h"
#include "HdrFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::HdrRecord;
using fixture::MakeHdr;

class ShrekHdrDat : public kit::PairedPluginTest {
protected:
    ShrekHdrDat() : PairedPluginTest("shrek-hdrdat", "SOUND.DAT", "SOUND.HDR") {}
};

// Falling offsets, a sound before any folder, a skipped record, folder names
// with blanks and '/', record types 0 and 4 read as sounds, two equal offsets.
const std::vector<HdrRecord> kRecords = {
    {7, "lone", 0x300, 0x10},
    {2, "fx/hits"},
    {0, "big punch", 0x200, 0x20},
    {1, "", 0, 0, 12},
    {4, "kick", 0x100, 0x30},
    {3, "music"},
    {9, "theme", 0x100, 0x40},
    {13},
    {6, "after the end", 0x50, 0x50},
};

} // namespace

TEST_F(ShrekHdrDat, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Shrek SuperSlam PS2SOUND |*.HDR|*.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .open2 = "HDR File(*.HDR)|*.HDR|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 2,
                                .trailer = {"", "", "", "zopkern Header", "", ".dat", ".hdr"}});
}

TEST_F(ShrekHdrDat, ListsSoundsByOffsetUnderTheirFolders)
{
    std::vector<std::size_t> places;
    dir.Write("SOUND.HDR", MakeHdr(kRecords, &places));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    char expected[512];
    // The places are indexed in header order: lone, big punch, kick, theme. Kick and theme share
    // offset 0x100 and keep their header order, so the sort must be stable. "lone" comes before
    // any folder and gets an empty one, hence the leading backslash. The sound after the end
    // record has a place too but must not be listed.
    std::snprintf(expected, sizeof expected,
                  "00000100|00000030|%08zX|fx\\hits\\kick.vag\r\n"
                  "00000100|00000040|%08zX|music\\theme.vag\r\n"
                  "00000200|00000020|%08zX|fx\\hits\\big_punch.vag\r\n"
                  "00000300|00000010|%08zX|\\lone.vag\r\n",
                  places[2], places[3], places[1], places[0]);
    EXPECT_EQ(dir.Read("SOUND.HDR-LBA.TXT"), expected);
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x100u, 0x100u, 0x200u, 0x300u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("SOUND.HDR.tqx"), index.Bytes());

    // Without its end record the chain stops at the end of the header.
    dir.Write("OPEN.HDR", MakeHdr({{5, "a", 0x10, 1}, {1, "", 0, 0, 0x7FFFFFF0}}));
    ASSERT_FALSE(Extract("OPEN.HDR").failed);
    EXPECT_EQ(dir.Read("OPEN.HDR-LBA.TXT"), "00000010|00000001|0000007D|\\a.vag\r\n");
    dir.Write("NONE.HDR", MakeHdr({{2, "f"}, {13}}));
    ASSERT_FALSE(Extract("NONE.HDR").failed);
    EXPECT_EQ(dir.Read("NONE.HDR-LBA.TXT"), "");
}

TEST_F(ShrekHdrDat, RebuildPatchesOnlyOffsetAndSize)
{
    std::vector<std::size_t> places;
    const std::string header = MakeHdr(kRecords, &places);
    dir.Write("SOUND.HDR", header);
    ASSERT_FALSE(Extract().failed);
    char relink[256];
    // Only one sound is listed, so the records of the other sounds must keep their old values.
    std::snprintf(relink, sizeof relink, "00001234|00005678|%08zX|fx\\hits\\kick.vag\r\n", places[2]);
    dir.Write("SOUND.HDR-relink-LBA.TXT", relink);
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = header;
    kit::FixtureBytes offset, size;
    offset.U32LE(0x1234);
    size.U32LE(0x5678);
    expected.replace(places[2], 4, offset.Bytes());
    // The size field lies 40 bytes after the offset field: a 4-byte offset and 36 bytes that must
    // survive the patch.
    expected.replace(places[2] + 40, 4, size.Bytes());
    EXPECT_TRUE(dir.Read("NEW-SOUND.HDR") == expected) << "every other header byte stays";
    EXPECT_TRUE(dir.Read("SOUND.HDR") == header);
}

TEST_F(ShrekHdrDat, Failures)
{
    dir.Write("SOUND.HDR", MakeHdr(kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"SOUND.DAT", "SOUND.HDR", "NONE.HDR", "GONE.HDR"});
    std::string wrong = MakeHdr(kRecords);
    // One letter of "zopkern" changes case, so the header test has to be exact.
    wrong[22] = 'P';
    dir.Write("WRONG.HDR", wrong);
    EXPECT_EQ(Extract("WRONG.HDR").message, "Code 101a - invalid file header " + dir.File("WRONG.HDR"));
    EXPECT_FALSE(dir.Exists("WRONG.HDR-LBA.TXT"));
}

TEST_F(ShrekHdrDat, DamagedHeadersEndInAnError)
{
    const std::string valid = MakeHdr({{5, "a", 0x10, 1}, {13}});
    std::string hugeName = valid;
    // The name length is the word at +12 of the record; setting its top byte turns 1 into
    // 0x7F000001, the 2130706433 in the message. The folder name of 1001 bytes is refused although
    // all its bytes are there.
    hugeName[52 + 12 + 3] = '\x7F';
    const struct {
        std::string header, what;
    } cases[] = {
        {hugeName, "the record at 52 has a name of 2130706433 bytes"},
        {MakeHdr({{2, std::string(1001, 'f')}}), "the record at 52 has a name of 1001 bytes"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.HDR", c.header);
        EXPECT_EQ(Extract("BAD.HDR").message,
                  "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.HDR") + ": " + c.what);
    }
    // Cut inside a record: its fields lie past the end.
    for (std::size_t length : {54u, 60u, 100u, 120u, 170u}) {
        dir.Write("BAD.HDR", valid.substr(0, length));
        const auto result = Extract("BAD.HDR");
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.HDR"), 0), 0u)
            << length << ": " << result.message;
    }
}

TEST_F(ShrekHdrDat, RoundTripThroughTheFourSteps)
{
    const auto pair = fixture::MakeHdrPair(
        {{"fx", "one", std::string(3000, 'a')}, {"fx", "two", "bb"}, {"music/loop", "three", std::string(5000, 'c')}});
    dir.Write("SOUND.HDR", pair.hdr);
    dir.Write("SOUND.DAT", pair.dat);
    // The payloads are given in DAT order, three, two, one, because the list is sorted by offset.
    // They lie back to back at 0, 5000 and 5002, which fits the plugin's padding of 0.
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND.DAT", "SOUND.HDR", pair.dataByOffset},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
