// The order of work with an HDP table: the data file is rebuilt through its
// HED table (the HED/WAD plug-in's steps), then the HDP plug-in's step 1 pairs
// the HED relink list with the HDP records and its step 4 patches the HDP copy.
#include "../hedwad-shared/HedFixture.h"
#include "EngineSteps.h"
#include "HdpFixture.h"
#include "LbaList.h"
#include "ListFile.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using hdpfixture::RecordPosition;

// What Rebuild File writes beside the rebuilt data file: the list again, the
// entries back to back from the smallest old start, each padded to 2048
// bytes, with the sizes their files have now.
std::string RelinkAsRebuildFileWrites(const std::string& list, const std::vector<std::uint32_t>& newSizes)
{
    std::vector<LbaListEntry> entries;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find("\r\n", at);
        LbaListEntry entry;
        std::string error;
        EXPECT_TRUE(ParseLbaListLine(std::string_view(list).substr(at, end - at), 3, entry, error)) << error;
        entries.push_back(entry);
        at = end + 2;
    }
    EXPECT_EQ(entries.size(), newSizes.size());
    std::uint64_t start = UINT32_MAX;
    for (const LbaListEntry& entry : entries)
        start = std::min<std::uint64_t>(start, entry.startLba);
    std::string relink;
    for (std::size_t i = 0; i < entries.size() && i < newSizes.size(); ++i) {
        LbaListEntry entry = entries[i];
        entry.startLba = static_cast<std::uint32_t>(start);
        entry.fileSize = newSizes[i];
        relink += FormatLbaListLine(entry, 3);
        start += (std::uint64_t{newSizes[i]} + 2047) / 2048 * 2048;
    }
    return relink;
}

struct Step {
    std::uint32_t start, size;
};

Step RecordAt(const std::string& table, std::uint32_t position)
{
    return {kit::LoadU32LE(table, position) << 11, kit::LoadU32LE(table, position + 4)};
}

std::vector<Step> ListedSteps(const std::string& listPath)
{
    std::vector<Step> steps;
    for (const LbaListEntry& entry : kit::ReadList(listPath, 3))
        steps.push_back({entry.startLba, entry.fileSize});
    return steps;
}

} // namespace

TEST(HdpFlow, TheHdpTablePointsAtTheEntriesOfTheRebuiltDataFile)
{
    const struct {
        const char* hedWad;
        const char* hdp;
    } pairs[] = {{"thaw-hedwad", "thaw-hdp"}, {"thp8-hedwad", "thp8-hdp"}};

    // A, B and C in start order; B carries a byte above its sector. A grows to
    // 2 GiB, so B and C move to sectors of 0x100000 and above.
    const auto hed = hedfixture::MakeHed(
        {{0x00000010, 0x1000, "\\A.BIN"}, {0x80000012, 0x800, "\\B.BIN"}, {0x00000013, 0x10, "\\C.BIN"}});
    const std::vector<std::uint32_t> newSizes = {0x80000000, 0x900, 0x10};
    // The HDP table holds the same entries in another order: C, A, B.
    const std::string hdp = hdpfixture::MakeHdp({{0x00000013, 0x10}, {0x00000010, 0x1000}, {0x80000012, 0x800}});
    const std::size_t hedOfHdpRecord[] = {2, 0, 1};
    const Step expected[] = {{0x80009000, 0x10}, {0x8000, 0x80000000}, {0x80008000, 0x900}};

    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.hdp);
        kit::ScratchFolder dir;
        const kit::PluginUnderTest hedWad(kit::PluginPath(pair.hedWad));
        const kit::PluginUnderTest hdpPlugin(kit::PluginPath(pair.hdp));
        const std::string d = dir.Path();

        dir.Write("DATAP.HED", hed.bytes);
        ASSERT_FALSE(hedWad.ExtractLba(d, "DATAP.WAD", d, "DATAP.HED").failed);
        const std::string hedRelink = RelinkAsRebuildFileWrites(dir.Read("DATAP.HED-LBA.TXT"), newSizes);
        dir.Write("DATAP.HED-relink-LBA.TXT", hedRelink);
        auto result = hedWad.RebuildLba(d, "DATAP.WAD", d, "DATAP.HED");
        ASSERT_FALSE(result.failed) << result.message;

        dir.Write("DATAPF.HDP", hdp);
        result = hdpPlugin.ExtractLba(d, "DATAP.WAD", d, "DATAPF.HDP");
        ASSERT_FALSE(result.failed) << result.message;
        result = hdpPlugin.RebuildLba(d, "DATAP.WAD", d, "DATAPF.HDP");
        ASSERT_FALSE(result.failed) << result.message;

        const std::string newHdp = dir.Read("NEW-DATAPF.HDP");
        const std::string newHed = dir.Read("NEW-DATAP.HED");
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("HDP record " + std::to_string(i));
            const Step step = RecordAt(newHdp, RecordPosition(i));
            EXPECT_EQ(step.start, expected[i].start);
            EXPECT_EQ(step.size, expected[i].size);
            // Both tables store the entry's start alike, fourth byte kept.
            EXPECT_EQ(newHdp.substr(RecordPosition(i), 4), newHed.substr(hed.positions[hedOfHdpRecord[i]], 4));
        }

        // The rebuilt HED table lists as its relink list said.
        ASSERT_FALSE(hedWad.ExtractLba(d, "NEW-DATAP.WAD", d, "NEW-DATAP.HED").failed);
        EXPECT_EQ(dir.Read("NEW-DATAP.HED-LBA.TXT"), hedRelink);
    }
}

// The whole order of work through the engine: the four steps of the HED/WAD
// plug-in on DATAP.HED and its data file (the first entry grows across
// sectors, so the later ones move), then steps 1 and 4 of the HDP plug-in on
// DATAPF.HDP. The NEW- HDP table must point at the rebuilt data file's
// entries, and change nothing but their starts and sizes.
TEST(HdpFlow, RoundTripThroughTheFourSteps)
{
    const struct {
        const char* hedWad;
        const char* hdp;
    } pairs[] = {{"thaw-hedwad", "thaw-hdp"}, {"thp8-hedwad", "thp8-hdp"}};

    const char* const names[] = {"A.BIN", "B.BIN", "C.BIN"};
    const auto files = hedfixture::MakeHedWad(
        {{"\\A.BIN", std::string(3000, 'a')}, {"\\B.BIN", "bb"}, {"\\C.BIN", std::string(5000, 'c')}},
        hedfixture::StartUnit::Sectors);
    // The HDP table holds the same entries as C, A, B, with a byte above B's sector.
    const std::string hdp = hdpfixture::MakeHdp({{3, 5000, 0x11111111}, {0, 3000}, {0x80000002, 2, 0x22222222}});
    const std::size_t hedOfHdpRecord[] = {2, 0, 1};

    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.hdp);
        kit::ScratchFolder dir;
        const std::string d = dir.Path();
        dir.Write("DATAP.HED", files.hed.bytes);
        dir.Write("DATAP.WAD", files.wad);
        dir.Write("DATAPF.HDP", hdp);

        ASSERT_EQ(kit::CheckRoundTrip({kit::PluginPath(pair.hedWad), d, "DATAP.WAD", "DATAP.HED",
                                       {std::string(3000, 'a'), "bb", std::string(5000, 'c')}},
                                      [](const std::string& extracted) { kit::GrowFirstEntry(extracted); }),
                  "");
        ASSERT_EQ(dir.Read("@DATAP.WAD/B.BIN"), "bb") << "the extraction read the fixture's data";
        ASSERT_EQ(hdpfixture::RunListAndPatchSteps(kit::PluginPath(pair.hdp), d, "DATAP.WAD", "DATAPF.HDP"), "");

        const auto rebuiltEntries = ListedSteps(dir.File("NEW-DATAP.HED-LBA.TXT"));
        ASSERT_EQ(rebuiltEntries.size(), 3u);
        EXPECT_GT(rebuiltEntries[2].start, 0x1800u) << "C moved behind the grown A";
        const std::string newHdp = dir.Read("NEW-DATAPF.HDP");
        const std::string newWad = dir.Read("NEW-DATAP.WAD");
        ASSERT_EQ(newHdp.size(), hdp.size());
        std::string unchanged = hdp;
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("HDP record " + std::to_string(i));
            const std::size_t entry = hedOfHdpRecord[i];
            const Step step = RecordAt(newHdp, RecordPosition(i));
            EXPECT_EQ(step.start, rebuiltEntries[entry].start);
            EXPECT_EQ(step.size, rebuiltEntries[entry].size);
            ASSERT_LE(std::uint64_t{step.start} + step.size, newWad.size());
            EXPECT_TRUE(newWad.substr(step.start, step.size) == dir.Read(std::string("@DATAP.WAD/") + names[entry]));
            unchanged.replace(RecordPosition(i), 3, newHdp.substr(RecordPosition(i), 3));
            unchanged.replace(RecordPosition(i) + 4, 4, newHdp.substr(RecordPosition(i) + 4, 4));
        }
        EXPECT_TRUE(newHdp == unchanged) << "the kept bytes, the header and the filler stay as they were";
    }
}
