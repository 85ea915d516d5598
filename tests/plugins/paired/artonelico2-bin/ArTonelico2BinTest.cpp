#include "ArTonelicoFixture.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::Hex8;
using fixture::kArTonelicoBuilds;

class ArTonelico2Bin : public kit::PairedPluginTest {
protected:
    ArTonelico2Bin() : PairedPluginTest("artonelico2-bin", "RPK.BIN", "SLPS_258.19") {}

    std::string Listed() { return dir.Read("SLPS_258.19-LBA.TXT"); }
};

std::string Line(std::uint32_t sector, std::uint32_t size, std::size_t lbaPos, const std::string& name)
{
    return Hex8(sector * 2048ull) + "|" + Hex8(size) + "|" + Hex8(lbaPos) + "|" + name + "\r\n";
}

const std::vector<fixture::NamedRecord> kRecords = {
    {"snd/a b.vag", 9, 100},
    {"b.bin", 2, 20},
    {"c.bin", 0x1FFFFFu, 0xFFFFFFFFu},
    {"d.bin", 2, 30},
};

} // namespace

TEST_F(ArTonelico2Bin, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Ar tonelico II SLPS_258.19|*.BIN",
                                .open1 = "RPK File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .open2 = "SLPS_258.19 File(*.19)|*.19|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "ELF Header", "", "", ""}});
}

// The data file is never opened: it need not exist.
TEST_F(ArTonelico2Bin, EachBuildListsItsTableByStartWithTheExecutablesNames)
{
    for (const auto& build : kArTonelicoBuilds) {
        dir.Write("SLPS_258.19", fixture::ArTonelicoExe(build, kRecords, 7));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        const auto record = [&](std::size_t i) { return fixture::ArTonelicoRecordOffset(build, i); };
        const std::string head = Line(2, 20, record(1), "b.bin") + Line(2, 30, record(3), "d.bin") +
                                 Line(7, 0, record(4), "pad\\empty");
        const std::string list = Listed();
        EXPECT_EQ(list.substr(0, head.size()), head) << "equal starts keep table order";
        const auto entries = kit::ReadList(dir.File("SLPS_258.19-LBA.TXT"), 3);
        ASSERT_EQ(entries.size(), build.count);
        EXPECT_EQ(entries[build.count - 2].fileName, "snd\\a_b.vag");
        EXPECT_EQ(entries[build.count - 2].lbaPos, record(0));
        EXPECT_EQ(entries.back().fileName, "c.bin");
        EXPECT_EQ(entries.back().startLba, 0x1FFFFFu * 2048);
        EXPECT_EQ(dir.Read("SLPS_258.19.tqx").substr(0, 24), fixture::IndexOf({2 * 2048, 2 * 2048}));
    }
}

TEST_F(ArTonelico2Bin, OtherBuildsAreRefusedAndListNothing)
{
    std::string other = fixture::ArTonelicoExe(kArTonelicoBuilds[1], {});
    other[34] = 0;
    for (const std::string& exe : {other, other.substr(0, 34)}) {
        dir.Write("SLPS_258.19", exe);
        EXPECT_EQ(Extract().message, "Code 101a - invalid file header " + dir.File("SLPS_258.19"));
        EXPECT_FALSE(dir.Exists("SLPS_258.19-LBA.TXT"));
    }
}

TEST_F(ArTonelico2Bin, BadNamesAndTablesEndInAnError)
{
    const auto& build = kArTonelicoBuilds[1];
    const std::string valid = fixture::ArTonelicoExe(build, kRecords);
    const std::string damaged = "Code 101t - Error!!! damaged or truncated file " + dir.File("SLPS_258.19") + ": ";
    const auto withWord = [&](std::size_t at, std::uint32_t word) {
        kit::FixtureBytes bytes;
        bytes.Raw(valid).At(at).U32LE(word);
        return bytes.Bytes();
    };
    const std::size_t second = fixture::ArTonelicoRecordOffset(build, 1);
    std::string endless = valid;
    endless.resize(endless.find("end of the executable"));
    endless.back() = 'x';  // the last name loses its NUL
    const struct {
        std::string exe, message;
    } cases[] = {
        {withWord(second, 0xFEFFF),
         "Code 101n - Error!!! the name of entry 1 lies at 000FEFFF, below the base 000FF000 of " +
             dir.File("SLPS_258.19") + "; the executable is damaged or not the build this plug-in reads"},
        {withWord(second, 0), "Code 101n - Error!!! the name of entry 1 lies at 00000000, below the base 000FF000 of " +
                                  dir.File("SLPS_258.19") + "; the executable is damaged or not the build this plug-in reads"},
        {withWord(second, 0xFFFFFFFF), damaged + "a name at 4293922815 (1 bytes) lies past the end of the file (" +
                                           std::to_string(valid.size()) + " bytes)"},
        {endless, damaged + "a name runs to the end of the file without its terminating NUL"},
        {valid.substr(0, fixture::ArTonelicoRecordOffset(build, build.count) - 1),
         damaged + "the entry table of 2703 records at 3053960 does not fit in the file (" +
             std::to_string(fixture::ArTonelicoRecordOffset(build, build.count) - 1) + " bytes)"},
    };
    for (const auto& c : cases) {
        dir.Write("SLPS_258.19", c.exe);
        EXPECT_EQ(Extract().message, c.message);
    }
}

TEST_F(ArTonelico2Bin, Failures)
{
    dir.Write("SLPS_258.19", fixture::ArTonelicoExe(kArTonelicoBuilds[1], kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"RPK.BIN", "SLPS_258.19", "NONE.19", "GONE.19"});
}

TEST_F(ArTonelico2Bin, RebuildPatchesStartAndSizeOfACopyOnly)
{
    const auto& build = kArTonelicoBuilds[0];
    const std::string exe = fixture::ArTonelicoExe(build, kRecords);
    dir.Write("SLPS_258.19", exe);
    ASSERT_FALSE(Extract().failed);
    const std::size_t first = fixture::ArTonelicoRecordOffset(build, 0), third = fixture::ArTonelicoRecordOffset(build, 2);
    dir.Write("SLPS_258.19-relink-LBA.TXT", "00001000|00001388|" + Hex8(first) + "|snd\\a_b.vag\r\n"
                                            "00002800|00000000|" + Hex8(third) + "|c.bin\r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read("NEW-SLPS_258.19");
    ASSERT_EQ(patched.size(), exe.size());
    EXPECT_EQ(kit::LoadU32LE(patched, first + 4), 2u);
    EXPECT_EQ(kit::LoadU32LE(patched, first + 8), 5000u);
    EXPECT_EQ(kit::LoadU32LE(patched, third + 4), 5u);
    EXPECT_EQ(kit::LoadU32LE(patched, third + 8), 0u);
    std::string masked = patched;
    masked.replace(first + 4, 8, exe, first + 4, 8);
    masked.replace(third + 4, 8, exe, third + 4, 8);
    EXPECT_TRUE(masked == exe) << "name addresses and every other byte stay";
    EXPECT_TRUE(dir.Read("SLPS_258.19") == exe) << "the executable itself is never changed";

    dir.Write("SLPS_258.19-relink-LBA.TXT", "00001001|00001388|" + Hex8(first) + "|snd\\a_b.vag\r\n");
    EXPECT_EQ(Rebuild().message.rfind("Code 408s - ", 0), 0u);
    EXPECT_TRUE(dir.Read("NEW-SLPS_258.19") == patched) << "a refused rebuild keeps the earlier copy";
}

TEST_F(ArTonelico2Bin, RoundTripThroughTheFourSteps)
{
    const auto pair = fixture::MakeArTonelicoPair(
        kArTonelicoBuilds[1], {{"snd/a b.vag", std::string(3000, 'a')}, {"b.bin", "bb"}, {"lvl/c", std::string(5000, 'c')}});
    dir.Write("SLPS_258.19", pair.exe);
    dir.Write("RPK.BIN", pair.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "RPK.BIN", "SLPS_258.19", pair.entryData},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}
