/*
 * Checks how the plugin lists and rebuilds a VFI archive, a run of variable-length records that
 * each hold a sector, a size and a name. A test builds the archive in memory with MakeVfi, writes
 * it to a scratch folder, runs a plugin step there and compares the files or the message left
 * behind. The fixed offsets in the tests follow from the sample entries, so changing a sample name
 * or its spare room moves them.
 */
#include "FixtureBytes.h"
#include "VfiFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeVfi;

using kit::Le32;

class ApeEscape3Bin : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("apeescape3-bin")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(ApeEscape3Bin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Ape Escape 3 *data.bin",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "VFI Header", "", "", ""}});
}

TEST_F(ApeEscape3Bin, RecordsFollowEachOtherByTheirLength)
{
    // The 7 spare bytes behind the first name make the walk depend on the stored length: 0x20 + 31
    // is 0x3F, and the listed 0x43 is the sector field 4 bytes into that record. Two entries are
    // both named b.pss, so the number in front keeps their listed names apart.
    dir.Write("DATA.BIN", MakeVfi(fixture::SampleVfiEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BIN").failed);
    // Records of 12 + 12 + 7, 12 + 6 and 12 + 6 + 1 bytes from 0x20.
    EXPECT_EQ(dir.Read("DATA.BIN-LBA.TXT"), "00000800|00000BB8|00000024|file0000-stage/a.bin\r\n"
                                            "00001800|00000002|00000043|file0001-b.pss\r\n"
                                            "00002000|00001388|00000055|file0002-b.pss\r\n");
    // The length is given because the literal starts with a NUL byte, where a plain C string would
    // end.
    EXPECT_EQ(dir.Read("DATA.BIN.tqx").substr(0, 12), std::string("\x00\x08\x00\x00TarqTarq", 12));
}

TEST_F(ApeEscape3Bin, RecordRunThatDoesNotAscendListsNothing)
{
    std::string bin = MakeVfi(fixture::SampleVfiEntries());
    // The run's end now equals its start, which counts as an empty archive and not as damage.
    bin.replace(24, 4, Le32(fixture::kVfiRecords));
    dir.Write("DATA.BIN", bin);
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "DATA.BIN").failed);
    EXPECT_EQ(dir.Read("DATA.BIN-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("DATA.BIN.tqx"), "");
}

TEST_F(ApeEscape3Bin, RecordTooShortToMoveOnIsAnError)
{
    for (std::uint16_t length : {0, 1, 11}) {
        std::string bin = MakeVfi(fixture::SampleVfiEntries());
        // This is the low byte of record 1's length; the high byte is already 0, as the true
        // length is 18. A length of 0 would keep the walk on the same record for ever.
        bin[0x3F] = static_cast<char>(length);
        dir.Write("DATA.BIN", bin);
        const auto result = plugin.ExtractLba(dir.Path(), "DATA.BIN");
        EXPECT_EQ(result.message, "Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.BIN") +
                                      ": record 1 is " + std::to_string(length) + " bytes long, shorter than its "
                                      "12-byte fields")
            << length;
    }
}

TEST_F(ApeEscape3Bin, RebuildPatchesOnlySectorAndSize)
{
    const std::string original = MakeVfi(fixture::SampleVfiEntries());
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"DATA.BIN", original,
                                                  "00000800|00000BBC|00000024|file0000-stage/a.bin\r\n"
                                                  "00002000|00000002|00000043|file0001-b.pss\r\n"}));
    std::string expected = original;
    // Position 0x2000 / 2048 gives sector 4 for the second entry. The first keeps sector 1 and the
    // second keeps size 2, so those fields look untouched.
    expected.replace(0x28, 4, Le32(0xBBC));
    expected.replace(0x43, 4, Le32(4));
    EXPECT_TRUE(dir.Read("NEW-DATA.BIN") == expected) << "only a size and a sector change";
}

TEST_F(ApeEscape3Bin, Failures)
{
    const std::string valid = MakeVfi(fixture::SampleVfiEntries());
    kit::ExpectOneFileStepFailures(plugin, dir, {"DATA.BIN", valid, {{"BAD.BIN", "VFX" + valid.substr(3)}, {"TINY.BIN", "V"}}});
}

TEST_F(ApeEscape3Bin, HostileArchivesEndInAnError)
{
    const std::string valid = MakeVfi(fixture::SampleVfiEntries());
    std::string endOutside = valid;
    endOutside.replace(24, 4, Le32(0x7FFFFFFF));
    std::string past4GiB = valid;
    // Sector 0x200000 * 2048 is 0x100000000, one more than 32 bits can hold.
    past4GiB.replace(0x24, 4, Le32(0x00200000));
    const std::string cases[] = {endOutside, past4GiB, valid.substr(0, 22), valid.substr(0, 0x30)};
    for (const std::string& bytes : cases) {
        dir.Write("BAD.BIN", bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.BIN");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101", 0), 0u) << result.message;
    }
}

TEST_F(ApeEscape3Bin, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleVfiEntries();
    dir.Write("DATA.BIN", MakeVfi(entries));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "DATA.BIN", "", {entries[0].data, entries[1].data, entries[2].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
