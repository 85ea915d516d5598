/*
 * Runs the aeonflux-pod plug-in on archives built in memory by the fixture. An extract leaves a
 * text list and a ".fat" copy of the table next to the archive. A rebuild then takes the NEW-
 * file, the relink list and that copy, and appends the patched table to the NEW- file. The tests
 * compare the resulting files byte for byte, then feed in damaged archives and finish with a full
 * round trip.
 */
#include "SideTableStepFailures.h"
#include "AeonFluxPodFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeAeonPod;

// The members are created anew for each test, so no files carry over from one test to the next.
class AeonFluxPod : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("aeonflux-pod")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(AeonFluxPod, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Generic Aeon Flux *.POD",
                                .open1 = "POD File(*.POD)|*.POD|All files (*.*)|*.*|",
                                .padding = 32,
                                .openCheck = 1,
                                .trailer = {"", "", "", "POD Header", "", "", ""}});
}

TEST_F(AeonFluxPod, ListsRecordsWithNamesCutAtABlank)
{
    const std::string pod = MakeAeonPod(fixture::SamplePodEntries());
    dir.Write("GAME.POD", pod);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.POD").failed);
    // The third column is the place of a record's size field within the table copy: 20 bytes per
    // record plus 4, giving 4, 0x18 and 0x2C. The first name, "levels\a b.dat", ends at its blank.
    EXPECT_EQ(dir.Read("GAME.POD-LBA.TXT"), "00000120|0000012C|00000004|levels\\a\r\n"
                                            "00000260|00001388|00000018|tex.bin\r\n"
                                            "00001600|00000001|0000002C|snd.vag\r\n");
    EXPECT_TRUE(dir.Read("GAME.POD.fat") == pod.substr(kit::LoadU32LE(pod, 264))) << "the table to the end";
}

TEST_F(AeonFluxPod, RebuildWritesSizeThenStartAndAppendsTheTable)
{
    const std::string pod = MakeAeonPod(fixture::SamplePodEntries());
    const std::uint32_t table = kit::LoadU32LE(pod, 264);
    dir.Write("GAME.POD", pod);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.POD").failed);
    // The seven extra bytes put the end of the NEW- file off the 32-byte boundary. The table is
    // expected right there, without padding.
    const std::string rebuilt = pod.substr(0, table) + std::string(7, 'z');
    dir.Write("NEW-GAME.POD", rebuilt);
    // Only the second entry is listed, so the records of the other two must come through
    // unchanged.
    dir.Write("GAME.POD-relink-LBA.TXT", "00000140|00000111|00000018|tex.bin\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.POD");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = rebuilt;
    kit::FixtureBytes locator;
    locator.U32LE(static_cast<std::uint32_t>(rebuilt.size()));
    expected.replace(264, 4, locator.Bytes());
    std::string patched = pod.substr(table);
    // 24 is record 1 at 20 plus 4. The eight bytes are size 0x111 and then start 0x140, the
    // reverse of their order in the list.
    patched.replace(24, 8, std::string("\x11\x01\x00\x00\x40\x01\x00\x00", 8));
    EXPECT_TRUE(dir.Read("NEW-GAME.POD") == expected + patched)
        << "only T and the relinked record's size (+4) and start (+8) change";
    EXPECT_FALSE(dir.Exists("GAME.POD.fat"));
}

TEST_F(AeonFluxPod, Failures)
{
    kit::ExpectSideTableStepFailures(
        plugin, dir, {"GAME.POD", MakeAeonPod(fixture::SamplePodEntries()), ".fat", {{"OTHER.POD", std::string(300, 'P')}}});
}

TEST_F(AeonFluxPod, HostileArchivesEndInAnError)
{
    const std::string valid = MakeAeonPod(fixture::SamplePodEntries());
    const std::uint32_t table = kit::LoadU32LE(valid, 264);
    // Returns a copy of the valid archive with one 32-bit word replaced, so each case below is
    // damaged in one place only.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        kit::FixtureBytes word;
        word.U32LE(value);
        bytes.replace(offset, 4, word.Bytes());
        return bytes;
    };
    // The 100-byte case still contains the count at 88 but ends before the table offset at 264.
    const std::string cases[] = {
        with(88, 0x7FFFFFFF),      // huge count
        with(264, 0x7FFFFFFF),     // table past the end
        with(table, 0x7FFFFFFF),   // name offset outside the copy
        valid.substr(0, valid.size() - 1),  // the last name without its NUL
        valid.substr(0, 100),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.POD", cases);
}

TEST_F(AeonFluxPod, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SamplePodEntries();
    dir.Write("GAME.POD", MakeAeonPod(entries));
    // The expected data is collected in archive order, without the padding between entries.
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    // The check reports by text, and an empty one means the round trip held. The callback enlarges
    // the first entry between the steps, so the entries behind it may have to move.
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.POD", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}

// The rebuild keeps and patches the header words: an entry whose data starts
// among them is refused when listed, before any file is written.
TEST_F(AeonFluxPod, AnEntryInsideTheHeaderIsRefusedWhenListed)
{
    std::string pod = MakeAeonPod(fixture::SamplePodEntries());
    // Table offset plus 8 is the start field of the first record. An entry at 0x100 with its 300
    // bytes would cover the table offset at 264, which the rebuild rewrites.
    pod.replace(kit::LoadU32LE(pod, 264) + 8, 4, kit::FixtureBytes().U32LE(0x100).Bytes());
    kit::ExpectEntryInsideHeaderRefused(plugin, dir, "GAME.POD", pod);
}
