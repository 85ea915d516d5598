// What zap-generic and wg-auddata-zap share (one source builds both): the
// record walk, the computed starts, the size patch and the refusal of a
// rebuild whose entries would not lie where the archive's readers look.
// Each case runs against both deliverables; the rows hold what differs.
#include "FixtureBytes.h"
#include "ZapFixture.h"

#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeZap;
using fixture::ZapRecord;

struct Variant {
    const char* deliverable;
    const char* fileId;
    std::uint32_t ovlUnit;
    const char* sampleList;  // SampleZapRecords listed
};

const Variant kVariants[] = {
    {"zap-generic", "PS2 psp Wallace | Thrillville Generic *.ZAP", 2048,
     "00000800|00000064|0000001E|snd/a.vag\r\n"
     "00001000|00000064|00000038|snd/deep/b.ovl\r\n"
     "00001800|00000800|0000004F|c.bin\r\n"
     "00002000|00000BB8|0000005C|d.OVL\r\n"
     "00003000|0000000A|00000069|e.ovl.bak\r\n"},
    {"wg-auddata-zap", "PS2 Wallace And Gromit Auddata *.ZAP", 32768,
     "00000800|00000064|0000001E|snd/a.vag\r\n"
     "00001000|00000064|00000038|snd/deep/b.ovl\r\n"
     "00009000|00000800|0000004F|c.bin\r\n"
     "00009800|00000BB8|0000005C|d.OVL\r\n"
     "0000A800|0000000A|00000069|e.ovl.bak\r\n"},
};

void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.deliverable;
}

class Zap : public ::testing::TestWithParam<Variant> {
protected:
    const Variant& variant = GetParam();
    kit::PluginUnderTest plugin{kit::PluginPath(variant.deliverable)};
    kit::ScratchFolder dir;

    std::string Sample() { return MakeZap(fixture::SampleZapRecords(), 0x800, variant.ovlUnit); }
};

using kit::Le32;

std::string ListSeparators(std::string list)
{
    for (char& c : list)
        if (c == '/')
            c = '\\';
    return list;
}

} // namespace

TEST_P(Zap, ExportValues)
{
    // Both align rebuilt entries to 2048 bytes, the unit their readers count
    // nearly every file in.
    kit::ExpectExports(plugin, {.fileId = variant.fileId,
                                .open1 = "ZAP File(*.ZAP)|*.ZAP|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "ZAP Header", "", "", ""}});
}

TEST_P(Zap, ListsFilesWithFolderPrefixesAtComputedStarts)
{
    dir.Write("GAME.ZAP", Sample());
    const auto result = plugin.ExtractLba(dir.Path(), "GAME.ZAP");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("GAME.ZAP-LBA.TXT"), ListSeparators(variant.sampleList));
    EXPECT_EQ(dir.Read("GAME.ZAP.tqx").substr(0, 12), std::string("\x00\x08\x00\x00TarqTarq", 12));
}

TEST_P(Zap, NamesEndAtANulAndFoldersConcatenate)
{
    dir.Write("NAMES.ZAP", MakeZap({{"a/"}, {"b/"}, {std::string("x.bin\0junk", 10), "12"}, {""}, {"y", "3"}}));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "NAMES.ZAP").failed);
    EXPECT_EQ(dir.Read("NAMES.ZAP-LBA.TXT"), "00000800|00000002|00000026|a\\b\\x.bin\r\n"
                                             "00001000|00000001|00000040|a\\b\\y\r\n");
}

TEST_P(Zap, EmptyArchiveListsNothing)
{
    dir.Write("EMPTY.ZAP", MakeZap({}));
    EXPECT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.ZAP").failed);
    EXPECT_EQ(dir.Read("EMPTY.ZAP-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("EMPTY.ZAP.tqx"), "");
}

TEST_P(Zap, RebuildPatchesOnlyTheSizes)
{
    const std::vector<ZapRecord> records = {{"a.vag", std::string(100, 'A')}, {"dir/"}, {"c.bin", "CC"}};
    const std::string original = MakeZap(records);
    // a.vag grows within its unit, c.bin past one.
    ASSERT_TRUE(kit::ListAndRebuild(plugin, dir, {"GAME.ZAP", original,
                                                  "00000800|000007D0|00000012|a.vag\r\n"
                                                  "00001000|00000900|0000002B|dir\\c.bin\r\n"}));
    std::string expected = original;
    expected.replace(0x12, 4, Le32(0x7D0));
    expected.replace(0x2B, 4, Le32(0x900));
    EXPECT_TRUE(dir.Read("NEW-GAME.ZAP") == expected) << "only the S fields of listed files change";
}

TEST_P(Zap, RebuildsThatReadersWouldMisplaceAreRefused)
{
    const std::string original = MakeZap({{"a.vag", std::string(100, 'A')}, {"dir/"}, {"c.bin", "CC"}});
    dir.Write("GAME.ZAP", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.ZAP").failed);
    std::string shortHead = original;
    shortHead.replace(4, 4, Le32(0x20));
    const struct {
        std::string newFile, relink, code;
    } cases[] = {
        // c.bin placed one unit further than a.vag's size puts it
        {original, "00000800|00000064|00000012|a.vag\r\n00001800|00000002|0000002B|dir\\c.bin\r\n", "Code 408a - "},
        // an emptied entry would read as a folder
        {original, "00000800|00000000|00000012|a.vag\r\n00000800|00000002|0000002B|dir\\c.bin\r\n", "Code 408z - "},
        // a line at the folder record
        {original, "00000800|00000064|00000012|a.vag\r\n00001000|00000002|0000001F|dir\r\n", "Code 402p - "},
        // records reaching past the first entry would be overwritten
        {shortHead, "00000020|00000064|00000012|a.vag\r\n00000820|00000002|0000002B|dir\\c.bin\r\n", "Code 408d - "},
    };
    for (const auto& c : cases) {
        dir.Write("NEW-GAME.ZAP", c.newFile);
        dir.Write("GAME.ZAP-relink-LBA.TXT", c.relink);
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.ZAP");
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
        EXPECT_TRUE(dir.Read("NEW-GAME.ZAP") == c.newFile) << c.code << ": a refused rebuild patches nothing";
    }
}

TEST_P(Zap, Failures)
{
    const std::string valid = Sample();
    kit::ExpectOneFileStepFailures(plugin, dir, {"GAME.ZAP", valid, {{"BAD.ZAP", "ZIP" + valid.substr(3)}}});
}

TEST_P(Zap, HostileArchivesEndInAnError)
{
    const std::string valid = Sample();
    std::string hugeCount = valid;
    hugeCount[11] = '\x7f';
    std::string nameOutside = valid;
    nameOutside[0x1E + 4] = nameOutside[0x1E + 5] = '\xff';
    const std::string longName = MakeZap({{std::string(3000, 'n'), "x"}}, 0x1000);
    const std::string past4GiB = MakeZap({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    std::string hugeSizes = past4GiB;
    for (std::size_t record : {0x12u, 0x1Bu})
        hugeSizes.replace(record, 4, Le32(0xFFFFF000));
    const std::string cases[] = {hugeCount, nameOutside, longName, hugeSizes, valid.substr(0, 10), valid.substr(0, 0x40)};
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.ZAP", cases);
}

TEST_P(Zap, RoundTripThroughTheFourSteps)
{
    // An overlay may close the archive: nothing follows its larger unit.
    const std::vector<ZapRecord> records = {
        {"snd/"}, {"a.vag", std::string(100, 'A')}, {".."}, {"c.bin", std::string(2048, 'C')}, {"z.ovl", "ZZZ"}};
    dir.Write("GAME.ZAP", MakeZap(records, 0x800, variant.ovlUnit));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.ZAP", "", {records[1].data, records[3].data, records[4].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(Deliverables, Zap, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return info.param.deliverable[0] == 'z' ? "Generic" : "WgAuddata"; });

// An overlay followed by other files takes 32768-byte units, which a rebuild
// aligned to 2048 bytes cannot give it: the round trip stops with a clear
// refusal instead of a rebuilt archive its readers would misread.
TEST(WgAuddataZap, OverlayFollowedByFilesIsRefusedOnRebuild)
{
    kit::PluginUnderTest plugin{kit::PluginPath("wg-auddata-zap")};
    kit::ScratchFolder dir;
    const auto records = fixture::SampleZapRecords();
    dir.Write("GAME.ZAP", MakeZap(records, 0x800, 32768));
    const std::string problem = kit::CheckRoundTrip(
        {plugin.Path(), dir.Path(), "GAME.ZAP", "",
         {records[1].data, records[3].data, records[5].data, records[6].data, records[7].data}},
        [](const std::string& folder) { kit::GrowFirstEntry(folder); });
    EXPECT_NE(problem.find("Code 408a - Error!!! c.bin"), std::string::npos) << problem;
}
