/*
 * Runs the bgm-vbg plugin on VBG banks built in memory and checks the text list, the binary index
 * and the patched bank it leaves in a scratch folder. ExtractLba comes first; RebuildLba then
 * patches a NEW- copy of the bank from a relink list, and the fixture's Rebuild puts both in place
 * between the two calls. The lists give starts as byte offsets, while the records hold sectors
 * counted from the base. Damaged banks are good ones with header or record bytes overwritten or
 * the end cut off.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "VbgFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeVbg;
using fixture::VbgMusic;

// Banks made from these entries hold no music and end at 0x1000, so the listed starts lie at or
// past the end of the file and are still accepted. The third size is one byte over a sector, which
// shows that the listing does not round sizes.
const std::vector<VbgMusic> kMusic = {{1, 0x10}, {2, 0x20}, {3, 0x801}};

class BgmVbg : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("bgm-vbg")};
    kit::ScratchFolder dir;

    // Extracts the bank, then patches NEW- (a copy of it) from the relink list.
    kit::StepResult Rebuild(const std::string& bank, const std::string& relink)
    {
        dir.Write("BGM.VBG", bank);
        const auto listed = plugin.ExtractLba(dir.Path(), "BGM.VBG");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this helper
        // has to return a StepResult.
        EXPECT_FALSE(listed.failed) << listed.message;
        // Written anew on each call, so a loop over several relink lists starts each case from an
        // intact copy.
        dir.Write("NEW-BGM.VBG", bank);
        dir.Write("BGM.VBG-relink-LBA.TXT", relink);
        return plugin.RebuildLba(dir.Path(), "BGM.VBG");
    }
};

std::string Words(std::initializer_list<std::uint32_t> values)
{
    kit::FixtureBytes bytes;
    for (std::uint32_t v : values)
        bytes.U32LE(v);
    return bytes.Bytes();
}

} // namespace

TEST_F(BgmVbg, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 BGM *.VBG",
                                .open1 = "VBG File(*.VBG)|*.VBG|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "VAG Header", "", "", ""}});
}

// A base word of 0x8000 puts every start 0x800 further on; LbaPos is the
// start-sector field; the sector count is not read.
TEST_F(BgmVbg, ListsStartsFromTheBase)
{
    dir.Write("BGM.VBG", MakeVbg(kMusic));
    const auto result = plugin.ExtractLba(dir.Path(), "BGM.VBG");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("BGM.VBG-LBA.TXT"), "00001000|00000010|00000804|file0000.vag\r\n"
                                           "00001800|00000020|00000814|file0001.vag\r\n"
                                           "00002000|00000801|00000824|file0002.vag\r\n");
    // The length is passed because the literal begins with a NUL. An index entry is the start,
    // here 0x1000, as a little-endian word and then eight filler bytes.
    EXPECT_EQ(dir.Read("BGM.VBG.tqx").substr(0, 12), std::string("\x00\x10\x00\x00TarqTarq", 12));
}

TEST_F(BgmVbg, EmptyBankListsNothing)
{
    dir.Write("BGM.VBG", MakeVbg({}));
    const auto result = plugin.ExtractLba(dir.Path(), "BGM.VBG");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("BGM.VBG-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("BGM.VBG.tqx"), "");
}

// Start sector from the base, sectors rounded up (2049 -> 2, 2048 -> 1,
// 0 -> 0) and bytes; the record's first word and the rest stay.
TEST_F(BgmVbg, RebuildWritesSectorSectorsAndBytes)
{
    const std::string original = MakeVbg(kMusic);
    // With the base at 0x800, start 0x1000 is stored as sector 1, 0x2000 as (0x2000 - 0x800) /
    // 0x800 = 3 and 0x2800 as 4.
    const auto result = Rebuild(original, "00001000|00000801|00000804|file0000.vag\r\n"
                                          "00002000|00000800|00000814|file0001.vag\r\n"
                                          "00002800|00000000|00000824|file0002.vag\r\n");
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = original;
    expected.replace(0x804, 12, Words({1, 2, 0x801}));
    expected.replace(0x814, 12, Words({3, 1, 0x800}));
    expected.replace(0x824, 12, Words({4, 0, 0}));
    EXPECT_TRUE(dir.Read("NEW-BGM.VBG") == expected);
}

TEST_F(BgmVbg, RebuildRefusesStartsItCannotStore)
{
    // 0x1100 lies 0x900 past the base, which is no whole number of sectors. Position 0x1000 equals
    // the file's length, so no record fits there. The blank ending "Code 408 " keeps that case
    // from matching 408s.
    const struct {
        std::string relink, code;
    } cases[] = {
        {"00001100|00000010|00000804|file0000.vag\r\n", "Code 408s"},  // off a sector from the base
        {"00000000|00000010|00000804|file0000.vag\r\n", "Code 408 "},  // before the base
        {"00001000|00000010|00001000|file0000.vag\r\n", "Code 402p"},  // record past the end
    };
    const std::string original = MakeVbg(kMusic);
    for (const auto& c : cases) {
        const auto result = Rebuild(original, c.relink);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
        EXPECT_TRUE(dir.Read("NEW-BGM.VBG") == original);
    }
}

TEST_F(BgmVbg, Failures)
{
    const std::string valid = MakeVbg(kMusic);
    kit::ExpectOneFileStepFailures(plugin, dir, {"BGM.VBG", valid, {{"VBGX.VBG", "VBGX" + valid.substr(4)}, {"S.VBG", "VBG"}}});
}

TEST_F(BgmVbg, HostileBanksEndInAnError)
{
    const std::string valid = MakeVbg(kMusic);
    std::string hugeCount = valid;
    // The count is the little-endian word at 8, so its high byte turns 3 into 0x7F000003.
    hugeCount[11] = '\x7f';
    std::string tableOutside = valid;
    // The table's sector becomes 0x400001, which is byte 0x200000800; a product cut to 32 bits
    // would give 0x800 and find the real table.
    tableOutside[14] = '\x40';
    std::string hugeSector = valid;
    // Sector 0x200000 times 2048 is exactly 2^32, so the product alone overflows 32 bits.
    hugeSector.replace(0x804, 4, Words({0x00200000}));
    std::string pastFourGiB = valid;
    // Here the product still fits, 0xFFFFF800, and adding the base of 0x800 is what reaches 2^32;
    // the code differs from the case above.
    pastFourGiB.replace(0x804, 4, Words({0x001FFFFF}));
    // With a base of 0, sector 0 is the bank's header and sector 1 is the table at 0x800.
    std::string musicInTable = MakeVbg(kMusic, {.baseWord = 0});
    musicInTable.replace(0x814, 4, Words({1}));
    musicInTable.replace(0x804, 4, Words({0}));
    const struct {
        std::string bytes, code;
    } cases[] = {
        {hugeCount, "Code 101t"},    {tableOutside, "Code 101t"}, {valid.substr(0, 10), "Code 101t"},
        {valid.substr(0, 0x818), "Code 101t"}, {hugeSector, "Code 101o"}, {pastFourGiB, "Code 101t"},
        {musicInTable, "Code 101h"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.VBG", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.VBG");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
    }
}

TEST_F(BgmVbg, RoundTripThroughTheFourSteps)
{
    const auto music = fixture::SampleMusic();
    // The last piece starts at 4 * 0x800 + 0x800 = 0x2800 and is one byte long, so the bank ends
    // right behind it.
    dir.Write("BGM.VBG", MakeVbg(music, {.minimumSize = 0x2801}));
    std::vector<std::string> data;
    for (const auto& m : music)
        data.push_back(m.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "BGM.VBG", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
