// The tests of the executables whose table counts sectors; each deliverable
// instantiates them with its row (INSTANTIATE_TEST_SUITE_P).
#pragma once

#include "ListFile.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"
#include "SectorTableFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace fixture {

inline void PrintTo(const SectorTableRow& row, std::ostream* out)
{
    *out << row.deliverable;
}

} // namespace fixture

namespace {

using fixture::Hex8;

class SectorTable : public ::testing::TestWithParam<fixture::SectorTableRow> {
protected:
    const fixture::SectorTableRow& row = GetParam();
    kit::PluginUnderTest plugin{kit::PluginPath(row.deliverable)};
    kit::ScratchFolder dir;

    kit::StepResult Extract() { return plugin.ExtractLba(dir.Path(), "FILEDATA.BIN", dir.Path(), row.exeName); }
    kit::StepResult Rebuild() { return plugin.RebuildLba(dir.Path(), "FILEDATA.BIN", dir.Path(), row.exeName); }
    std::string Listed() { return dir.Read(std::string(row.exeName) + "-LBA.TXT"); }
};

std::string SectorLine(std::uint32_t sector, std::uint32_t sectors, std::size_t lbaPos, const std::string& name)
{
    return Hex8(sector * 2048ull) + "|" + Hex8(sectors * 2048ull) + "|" + Hex8(lbaPos) + "|" + name + "\r\n";
}

TEST_P(SectorTable, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = row.fileId,
                                .open1 = "FILEDATA File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .open2 = row.open2,
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "ELF Header", "", "", ""}});
}

TEST_P(SectorTable, ListsEveryRecordInTableOrderWithExtensionsFromTheData)
{
    const auto archive = fixture::Archive({"RIFF....", std::string(3000, 'x'), "\x89PNG"});
    dir.Write(row.exeName, fixture::SectorTableExe(row, {{3, 1}, {1, 2}, {0x123456, 0x1FFFFF}, {5, 1}}));
    dir.Write("FILEDATA.BIN", archive.bytes);
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;

    const std::string list = Listed();
    const std::string head = SectorLine(3, 1, row.tableOffset, "file000000.png") +
                             SectorLine(1, 2, row.tableOffset + 8, "file000001.dat") +
                             SectorLine(0x123456, 0x1FFFFF, row.tableOffset + 16, "file000002.dat") +
                             SectorLine(5, 1, row.tableOffset + 24, "file000003.dat") +
                             SectorLine(0, 0, row.tableOffset + 32, "file000004.wav");
    EXPECT_EQ(list.substr(0, head.size()), head) << "the archive begins RIFF, sector 3 \\x89PNG";
    const auto entries = kit::ReadList(dir.File(std::string(row.exeName) + "-LBA.TXT"), 3);
    ASSERT_EQ(entries.size(), row.count) << "the count is fixed by the build; zero records list empty entries";
    EXPECT_EQ(entries.back().lbaPos, fixture::SectorRecordOffset(row, row.count - 1));
    EXPECT_EQ(entries.back().fileName, "file" + std::string(6 - std::to_string(row.count - 1).size(), '0') +
                                           std::to_string(row.count - 1) + ".wav");
    EXPECT_EQ(dir.Read(std::string(row.exeName) + ".tqx").substr(0, 36),
              fixture::IndexOf({3 * 2048, 1 * 2048, 0x123456u * 2048}));
}

TEST_P(SectorTable, OtherBuildsAreRefusedAndListNothing)
{
    std::string otherBuild = fixture::SectorTableExe(row, {});
    otherBuild[33] ^= 1;
    for (const std::string& exe : {otherBuild, otherBuild.substr(0, 35), std::string()}) {
        dir.Write(row.exeName, exe);
        dir.Write("FILEDATA.BIN", "data");
        EXPECT_EQ(Extract().message, "Code 101a - invalid file header " + dir.File(row.exeName));
        EXPECT_FALSE(dir.Exists(std::string(row.exeName) + "-LBA.TXT"));
    }
}

TEST_P(SectorTable, Failures)
{
    dir.Write(row.exeName, fixture::SectorTableExe(row, {}));
    EXPECT_EQ(Extract().message, "Code 104 - Error Opening " + dir.File("FILEDATA.BIN"));
    kit::ExpectPairedStepFailures(plugin, dir, {"FILEDATA.BIN", row.exeName, "NONE.ELF", "GONE.ELF"});
}

TEST_P(SectorTable, ACutExecutableEndsInAnError)
{
    const std::string exe = fixture::SectorTableExe(row, {});
    dir.Write("FILEDATA.BIN", "data");
    for (std::size_t size : {std::size_t{40}, row.tableOffset, fixture::SectorRecordOffset(row, row.count) - 3}) {
        dir.Write(row.exeName, exe.substr(0, size));
        const auto result = Extract();
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File(row.exeName), 0),
                  0u)
            << result.message;
    }
    // 2^21 sectors are 4 GiB, more than a list holds.
    dir.Write(row.exeName, fixture::SectorTableExe(row, {{0, 1}, {0, 0x200000}}));
    EXPECT_EQ(Extract().message.rfind("Code 101o - Error!!! the size of entry 1 of " + dir.File(row.exeName), 0), 0u);
}

// Sizes are stored in whole sectors: a partial sector counts whole, since
// Rebuild File padded every entry to one; a start off a sector has no number.
TEST_P(SectorTable, RebuildRoundsSizesUpAndPatchesOnlyTheTwoFieldsOfACopy)
{
    const std::string exe = fixture::SectorTableExe(row, {{0, 1}, {1, 1}});
    dir.Write(row.exeName, exe);
    dir.Write("FILEDATA.BIN", std::string(4096, 'd'));
    ASSERT_FALSE(Extract().failed);
    const std::size_t first = fixture::SectorRecordOffset(row, 0), second = fixture::SectorRecordOffset(row, 1);
    dir.Write(std::string(row.exeName) + "-relink-LBA.TXT",
              "00000000|00001388|" + Hex8(first) + "|file000000.dat\r\n"
              "00001800|00000800|" + Hex8(second) + "|file000001.dat\r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;

    const std::string patched = dir.Read(std::string("NEW-") + row.exeName);
    ASSERT_EQ(patched.size(), exe.size());
    EXPECT_EQ(fixture::LoadU24(patched, first + 3), 3u) << "5000 bytes need 3 sectors";
    EXPECT_EQ(fixture::LoadU24(patched, second), 3u);
    EXPECT_EQ(fixture::LoadU24(patched, second + 3), 1u);
    std::string masked = patched;
    masked.replace(first, 6, exe, first, 6);
    masked.replace(second, 6, exe, second, 6);
    EXPECT_TRUE(masked == exe) << "the two bytes after each record and every other byte stay";
    EXPECT_TRUE(dir.Read(row.exeName) == exe) << "the executable itself is never changed";

    dir.Write(std::string(row.exeName) + "-relink-LBA.TXT", "00000900|00000800|" + Hex8(first) + "|file000000.dat\r\n");
    EXPECT_EQ(Rebuild().message.rfind("Code 408s - ", 0), 0u);
    EXPECT_TRUE(dir.Read(std::string("NEW-") + row.exeName) == patched) << "a refused rebuild keeps the earlier copy";
}

TEST_P(SectorTable, RoundTripThroughTheFourSteps)
{
    const auto pair = fixture::MakeSectorTablePair(row, {"RIFF" + std::string(3000, 'a'), "\x89PNGbb",
                                                          std::string(5000, 'c')});
    dir.Write(row.exeName, pair.exe);
    dir.Write("FILEDATA.BIN", pair.data);
    // The table holds whole sectors, so the entry grows by whole sectors to list again as edited.
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "FILEDATA.BIN", row.exeName, pair.entryData},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder, 4096); });
    EXPECT_EQ(problem, "");
}

} // namespace
