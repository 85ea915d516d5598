/*
 * Checks the stuart3-sphspb plug-in, which lists sounds from the 16-byte records of an SPH table
 * and writes changed starts, sizes and ids into a copy of it. A list row carries the start, the
 * size, the record's position in the SPH, the id and a file name; the position ties an edited row
 * to the record it patches. Extract produces that list from SOUND.SPH, and Rebuild applies the
 * -relink- version of it to produce NEW-SOUND.SPH, leaving the source table as it was.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "SphFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeSph;

class Stuart3SphSpb : public kit::PairedPluginTest {
protected:
    Stuart3SphSpb() : PairedPluginTest("stuart3-sphspb", "SOUND.SPB", "SOUND.SPH") {}
};

// The members stand in the order of the struct (offset, size, id, unknown, tail), while MakeSph
// writes the unknown word before the id. The second id, 0xFFFF, is the largest its field holds and
// shows that listing does not extend a sign: it must read 0000FFFF.
const std::vector<fixture::SphRecord> kRecords = {
    {0x0, 0x10, 0x0102, 0x11111111, 0x2222},
    {0x800, 0x7A0, 0xFFFF, 0x33333333, 0x4444},
};

} // namespace

TEST_F(Stuart3SphSpb, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Stuart Little 3 Big Photo Adventure *.SPH|*.SPB",
                                .open1 = "STR File(*.SPB)|*.SPB|All files (*.*)|*.*|",
                                .open2 = "SPH File(*.SPH)|*.SPH|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".spb", ".sph"}});
}

TEST_F(Stuart3SphSpb, ListsEveryRecordWithItsIdAndNoSignatureTest)
{
    dir.Write("SOUND.SPH", MakeSph(kRecords));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    // Records start behind the 8-byte header, so their positions are 8 and 8 + 16 = 0x18.
    EXPECT_EQ(dir.Read("SOUND.SPH-LBA.TXT"), "00000000|00000010|00000008|00000102|File000000.vag\r\n"
                                             "00000800|000007A0|00000018|0000FFFF|File000001.vag\r\n");
    kit::FixtureBytes index;
    index.U32LE(0).Raw("TarqTarq").U32LE(0x800).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("SOUND.SPH.tqx"), index.Bytes());
}

TEST_F(Stuart3SphSpb, ACountOfZeroListsNothing)
{
    // Both records are still in the file; the count alone decides how many are listed.
    dir.Write("SOUND.SPH", MakeSph(kRecords, 0));
    ASSERT_FALSE(Extract().failed);
    EXPECT_EQ(dir.Read("SOUND.SPH-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("SOUND.SPH.tqx"), "");
}

TEST_F(Stuart3SphSpb, RebuildPatchesStartSizeAndIdOnly)
{
    const std::string table = MakeSph(kRecords);
    ASSERT_TRUE(ListAndRebuild(table, "00000000|00001234|00000008|0000ABCD|File000000.vag\r\n"
                                      "00001800|000007A0|00000018|0000FFFF|File000001.vag\r\n", kit::Rebuilds::Once));

    // The expected table is spelled out field by field in file order, so a patch that spills into
    // the unknown word or the last two bytes fails the comparison.
    kit::FixtureBytes expected;
    expected.Raw(table.substr(0, 8));
    expected.U32LE(0).U32LE(0x1234).U32LE(0x11111111).U16LE(0xABCD).U16LE(0x2222);
    expected.U32LE(0x1800).U32LE(0x7A0).U32LE(0x33333333).U16LE(0xFFFF).U16LE(0x4444);
    EXPECT_TRUE(dir.Read("NEW-SOUND.SPH") == expected.Bytes()) << "the unknown fields keep their bytes";
    EXPECT_TRUE(dir.Read("SOUND.SPH") == table);
}

TEST_F(Stuart3SphSpb, AnIdWiderThanItsFieldIsRefusedAndLeavesNoCopy)
{
    dir.Write("SOUND.SPH", MakeSph(kRecords));
    ASSERT_FALSE(Extract().failed);
    // 0x10000 is one more than 16 bits can hold; cut to its low half it would be stored as id 0
    // without notice.
    dir.Write("SOUND.SPH-relink-LBA.TXT", "00000000|00000010|00000008|00010000|File000000.vag\r\n");
    const auto result = Rebuild();
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.message.rfind("Code 408 - Error!!! the ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("does not fit its 16-bit field"), std::string::npos) << result.message;
    EXPECT_FALSE(dir.Exists("NEW-SOUND.SPH"));
}

TEST_F(Stuart3SphSpb, Failures)
{
    dir.Write("SOUND.SPH", MakeSph(kRecords));
    // The flag tells the shared checks that this plug-in opens the table before the sound file,
    // which matters for the error expected when a file cannot be opened.
    kit::ExpectPairedStepFailures(plugin, dir,
                                  {"SOUND.SPB", "SOUND.SPH", "NONE.SPH", "GONE.SPH", /*tableOpensFirst=*/true});
}

TEST_F(Stuart3SphSpb, DamagedHeadersEndInAnError)
{
    const std::string valid = MakeSph(kRecords);
    std::string hugeCount = valid;
    // Byte 7 is the top byte of the count at 4, so 2 becomes 0xFF000002. That is negative when
    // read as a signed number, and times 16 it no longer fits 32 bits.
    hugeCount[7] = '\xFF';
    // Cut inside the count, a count no file holds, cut inside the last record,
    // a count that promises a record the file lacks.
    const std::string cases[] = {valid.substr(0, 6), hugeCount, valid.substr(0, valid.size() - 1), MakeSph({}, 1)};
    for (const std::string& bytes : cases) {
        dir.Write("BAD.SPH", bytes);
        const auto result = Extract("BAD.SPH");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.SPH"), 0), 0u)
            << result.message;
    }
}

TEST_F(Stuart3SphSpb, RoundTripThroughTheFourSteps)
{
    // With 2048-byte boundaries the sounds start at 0, 4096 and 6144: 3000 rounds up to 4096, and
    // 4096 + 2 to 6144. The 2-byte sound is nearly all padding, so a size taken from the gap
    // between starts would be wrong.
    const std::vector<std::string> sounds = {std::string(3000, 'a'), "bb", std::string(5000, 'c')};
    const auto files = fixture::SphPair(sounds);
    dir.Write("SOUND.SPH", files.sph);
    dir.Write("SOUND.SPB", files.spb);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND.SPB", "SOUND.SPH", sounds},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
