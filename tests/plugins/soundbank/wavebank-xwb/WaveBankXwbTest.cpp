/*
 * Checks the wavebank-xwb plug-in, which lists the entries of a WBND bank and patches the rebuilt
 * bank in place. A bank stores starts relative to its wave data, while the list shows them from
 * the beginning of the file, so ExtractLba adds the wave data offset and RebuildLba subtracts it
 * again. The rebuild also updates the wave data length in the header. With the fixture's wave data
 * at 0x200, a listed start is the stored one plus 0x200.
 */
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "XwbFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeXwb;
using fixture::XwbEntry;

// These entries carry no data, so a default bank ends at 0x200, where the first entry starts.
// Listing still succeeds: it does not require the sounds themselves to be present.
const std::vector<XwbEntry> kEntries = {
    {0x0, 0x10, "first sound"},
    {0x200, 0x20, "second"},
};

class WaveBankXwb : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("wavebank-xwb")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(WaveBankXwb, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "XBOX Generic Wave Band Data WBND|*.XWB",
                                .open1 = "XWB File(*.XWB)|*.XWB|All files (*.*)|*.*|",
                                .padding = 512,
                                .openCheck = 1,
                                .trailer = {"", "", "", "WBND Header", "", "", ""}});
}

TEST_F(WaveBankXwb, ListsAbsoluteStartsAndNamesFromTheirRecords)
{
    // The name record size, not the name's length, places the next name.
    dir.Write("BANK.XWB", MakeXwb(kEntries));
    const auto result = plugin.ExtractLba(dir.Path(), "BANK.XWB");
    ASSERT_FALSE(result.failed) << result.message;
    // The third column is the position of the entry's start field, 8 bytes into a 24-byte record:
    // 0x60 + 8 = 0x68, then 0x80. The blank in the first name becomes an underscore in the file
    // name.
    EXPECT_EQ(dir.Read("BANK.XWB-LBA.TXT"), "00000200|00000010|00000068|first_sound-WBND.adpcm\r\n"
                                           "00000400|00000020|00000080|second-WBND.adpcm\r\n");
    EXPECT_EQ(dir.Read("BANK.XWB.tqx"), std::string("\x00\x02\x00\x00TarqTarq\x00\x04\x00\x00TarqTarq", 24));
}

TEST_F(WaveBankXwb, BankWithoutNamesNumbersItsEntries)
{
    // Without names the fixture stores 0 as the name table offset, and the list falls back to
    // numbered names.
    dir.Write("BANK.XWB", MakeXwb(kEntries, false));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BANK.XWB").failed);
    EXPECT_EQ(dir.Read("BANK.XWB-LBA.TXT"), "00000200|00000010|00000068|File000000-WBND.adpcm\r\n"
                                           "00000400|00000020|00000080|File000001-WBND.adpcm\r\n");
}

TEST_F(WaveBankXwb, EmptyBankListsNothing)
{
    dir.Write("EMPTY.XWB", MakeXwb({}));
    const auto result = plugin.ExtractLba(dir.Path(), "EMPTY.XWB");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("EMPTY.XWB-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.XWB.tqx"), "");
}

TEST_F(WaveBankXwb, RebuildStoresRelativeStartsSizesAndTheWaveDataLength)
{
    const std::string original = MakeXwb(kEntries, true, 0x600);
    // The bank to be patched is 0x200 bytes longer than the listed one, so the length shows which
    // file was measured: 0x800 - 0x200 = 0x600.
    std::string rebuilt = original + std::string(0x200, 'x');
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"BANK.XWB", original,
                                                  "00000200|00000014|00000068|first_sound-WBND.adpcm\r\n"
                                                  "00000600|00000020|00000080|second-WBND.adpcm\r\n",
                                                  rebuilt}));
    const std::string patched = dir.Read("NEW-BANK.XWB");
    EXPECT_EQ(kit::LoadU32LE(patched, 0x6C), 0x14u);
    // The new start 0x600 is stored as 0x600 - 0x200 = 0x400. The size field follows its start, so
    // the first entry's new size is at 0x68 + 4 = 0x6C.
    EXPECT_EQ(kit::LoadU32LE(patched, 0x80), 0x400u);
    EXPECT_EQ(kit::LoadU32LE(patched, 36), 0x600u);
    // Putting the input's bytes back over the three patched fields must give the input again; a
    // write anywhere else would remain visible.
    std::string masked = patched;
    masked.replace(0x6C, 4, rebuilt, 0x6C, 4);
    masked.replace(0x80, 4, rebuilt, 0x80, 4);
    masked.replace(36, 4, rebuilt, 36, 4);
    EXPECT_TRUE(masked == rebuilt) << "only the patched fields change";
}

TEST_F(WaveBankXwb, Failures)
{
    const std::string valid = MakeXwb(kEntries);
    kit::ExpectOneFileStepFailures(plugin, dir, {"BANK.XWB", valid, {{"BAD.XWB", "WBNX" + valid.substr(4)}}});
    // A start before the wave data has no offset to store.
    dir.Write("BANK.XWB", valid);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "BANK.XWB").failed);
    dir.Write("NEW-BANK.XWB", valid);
    // 0x100 - 0x200 would wrap to 0xFFFFFF00 in 32 bits. The row is refused, and the bank must
    // come out of the failed call unchanged.
    dir.Write("BANK.XWB-relink-LBA.TXT", "00000100|00000010|00000068|first_sound-WBND.adpcm\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "BANK.XWB");
    EXPECT_EQ(result.message.rfind("Code 408 - ", 0), 0u) << result.message;
    EXPECT_TRUE(dir.Read("NEW-BANK.XWB") == valid);
}

TEST_F(WaveBankXwb, HostileBanksEndInAnError)
{
    const std::string valid = MakeXwb(kEntries, true, 0x600);
    // Returns a copy of the valid bank with one 32-bit field overwritten, low byte first, so a
    // case differs from it in that field alone.
    const auto with = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = valid;
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<char>(value >> (8 * k));
        return bytes;
    };
    std::string noNul = valid;
    // The first name begins at 0x90, so this fills from its ninth byte to the end of the file. No
    // NUL follows, and the search for one has to stop at the file's end.
    noNul.replace(0x98, 0x600 - 0x98, std::string(0x600 - 0x98, 'n'));
    // An empty text accepts whatever follows the common prefix. In the named cases an entry table
    // at 0x1F0 ends at 0x220, past the wave data at 0x200, and a start of 0xFFFFFF00 plus 0x200 no
    // longer fits 32 bits.
    const struct {
        std::string bytes, what;
    } cases[] = {
        {with(44, 0x7FFFFFFF), ""},                                   // huge count
        {with(24, 0x5FF), ""},                                        // name table past the end
        {with(68, 0x40000000), ""},                                   // name records past the end
        {with(32, 0x40), "the header reaches into the wave data, which a rebuild would drop"},
        {with(16, 0x1F0), "the entry table reaches into the wave data, which a rebuild would drop"},
        {with(0x68, 0xFFFFFF00), "entry 0 starts beyond 4 GiB"},
        {noNul, ""},                                                  // a name without end
        {valid.substr(0, 40), ""},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.XWB", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.XWB");
        EXPECT_TRUE(result.failed);
        const std::string prefix = "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.XWB");
        EXPECT_EQ(result.message.rfind(c.what.empty() ? prefix : prefix + ": " + c.what, 0), 0u) << result.message;
    }
}

TEST_F(WaveBankXwb, RoundTripThroughTheFourSteps)
{
    // The starts 0, 0xC00 and 0xE00 are the ends of the sounds before them rounded up to 512: 3000
    // gives 3072, and 3072 + 2 gives 3584.
    const auto entries = fixture::SampleXwbEntries();
    dir.Write("BANK.XWB", MakeXwb(entries));
    std::vector<std::string> data;
    for (const auto& entry : entries)
        data.push_back(entry.data);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "BANK.XWB", "", data},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}
