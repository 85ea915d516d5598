/*
 * Exercises the fieldcmd-wad plugin, whose entry names are stored behind the data and not in the
 * table. Listing must therefore go to start + size to find a name, and a rebuild must write the
 * listed name behind the data's new end, which takes room from the padding before the next entry.
 * The tests follow that from both sides: how names are read, cut or made up, when a rebuild
 * refuses for lack of room, and whether names survive all four steps. Damaged archives must end in
 * an error.
 */
#include "FieldCmdWadFixture.h"
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "RoundTrip.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeFieldWad;

class FieldCmdWad : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("fieldcmd-wad")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(FieldCmdWad, ExportValues)
{
    // The padding of 4096 is the boundary the entries lie on, and the refusal messages below name
    // the same number.
    kit::ExpectExports(plugin, {.fileId = "psp Field Commander Resource |*.WAD",
                                .open1 = "WAD File(*.WAD)|*.WAD|All files (*.*)|*.*|",
                                .padding = 4096,
                                .openCheck = 1,
                                // The kind asks Rebuild File for room for each name.
                                .trailer = {"", "", "NAMEAFTER", "WADF Header", "", "", ""}});
}

TEST_F(FieldCmdWad, NamesComeFromBehindTheData)
{
    dir.Write("RES.WAD", MakeFieldWad(fixture::SampleWadEntries()));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "RES.WAD").failed);
    // "map one.map" is cut at its blank. The second entry has an empty name and gets one made from
    // its index, 1. The third column is the record's position: 24, then 16 further each time.
    EXPECT_EQ(dir.Read("RES.WAD-LBA.TXT"), "00001000|0000012C|00000018|units.bin\r\n"
                                           "00002000|00001388|00000028|file000001.dat\r\n"
                                           "00004000|00000001|00000038|map\r\n");
    // Records and names are patched straight in NEW-, so no side table is expected.
    EXPECT_FALSE(dir.Exists("RES.WAD.fat"));
}

TEST_F(FieldCmdWad, RebuildWritesTheRecordAndTheListedNameBehindTheNewData)
{
    const std::string wad = MakeFieldWad(fixture::SampleWadEntries());
    dir.Write("RES.WAD", wad);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "RES.WAD").failed);
    dir.Write("NEW-RES.WAD", wad);
    // The first entry is left out of the list, so its record and its name must stay as they are.
    dir.Write("RES.WAD-relink-LBA.TXT", "00002000|00000010|00000028|file000001.dat\r\n"
                                        "00004000|00000001|00000038|map\r\n");
    ASSERT_FALSE(plugin.RebuildLba(dir.Path(), "RES.WAD").failed);

    std::string expected = wad;
    // The record at 0x28 holds the start, then the size at 0x2C. The start is listed unchanged, so
    // the size is the one word that differs.
    expected.replace(0x28 + 4, 4, std::string("\x10\x00\x00\x00", 4));
    // The data now ends at 0x2000 + 0x10 = 0x2010, so the name and its NUL, 15 bytes, overwrite
    // what used to be data.
    expected.replace(0x2010, 15, std::string("file000001.dat\0", 15));
    // Four bytes are written over the old "map one.map"; the rest of the old name, "one.map",
    // stays behind the new NUL.
    expected.replace(0x4001, 4, std::string("map\0", 4));
    EXPECT_TRUE(dir.Read("NEW-RES.WAD") == expected)
        << "the size, the made-up name and the name cut at its blank are written; nothing else changes";
}

TEST_F(FieldCmdWad, NameThatWouldReachIntoTheNextEntryIsRefused)
{
    const std::string wad = MakeFieldWad(fixture::SampleWadEntries());
    dir.Write("RES.WAD", wad);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "RES.WAD").failed);
    dir.Write("NEW-RES.WAD", wad);
    const struct {
        std::string relink, expected;
    } cases[] = {
        // The data ends 3 bytes before the next entry: "units.bin" and its NUL need 10.
        {"00001000|00000FFD|00000018|units.bin\r\n00002000|00001388|00000028|file000001.dat\r\n",
         "Code 408n - Error!!! the name of line 1 of " + dir.File("RES.WAD-relink-LBA.TXT") +
             " needs 10 bytes behind its data at 00001FFD, but line 2's data begins at 00002000; change the "
             "entry's size so its data ends further before the next 4096-byte boundary"},
        // The data ends right on the boundary.
        {"00001000|00001000|00000018|units.bin\r\n00002000|00001388|00000028|file000001.dat\r\n",
         "Code 408n - Error!!! the name of line 1 of " + dir.File("RES.WAD-relink-LBA.TXT") +
             " needs 10 bytes behind its data at 00002000, but line 2's data begins at 00002000; change the "
             "entry's size so its data ends further before the next 4096-byte boundary"},
        // The last entry's data ends where NEW- ends.
        {"00004000|00001000|00000038|map\r\n",
         "Code 408n - Error!!! the name of line 1 of " + dir.File("RES.WAD-relink-LBA.TXT") +
             " needs 4 bytes behind its data at 00005000, but " + dir.File("NEW-RES.WAD") +
             " ends at 00005000; change the entry's size so its data ends further before the next 4096-byte "
             "boundary"},
    };
    // The cases share one NEW- file, which works because a refused rebuild leaves it untouched. In
    // the first, the data ends at 0x1000 + 0xFFD = 0x1FFD and the name would run to 0x2007, 7
    // bytes into the next entry.
    for (const auto& c : cases) {
        dir.Write("RES.WAD-relink-LBA.TXT", c.relink);
        EXPECT_EQ(plugin.RebuildLba(dir.Path(), "RES.WAD").message, c.expected);
        EXPECT_TRUE(dir.Read("NEW-RES.WAD") == wad) << "nothing is written";
    }
}

TEST_F(FieldCmdWad, Failures)
{
    // The 40 zero bytes make OTHER.WAD longer than the 24 bytes before the records, so its wrong
    // signature is met and not a short header.
    kit::ExpectOneFileStepFailures(plugin, dir,
                                   {"RES.WAD", MakeFieldWad(fixture::SampleWadEntries()), {{"OTHER.WAD", "WADG" + std::string(40, '\0')}}});
}

TEST_F(FieldCmdWad, HostileArchivesEndInAnError)
{
    const std::string valid = MakeFieldWad(fixture::SampleWadEntries());
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        kit::FixtureBytes word;
        word.U32LE(value);
        bytes.replace(offset, 4, word.Bytes());
        return bytes;
    };
    // The cut at 0x4001 falls right behind the last entry's single data byte, so the x bytes stand
    // where its name should be and no NUL follows.
    std::string noNul = valid.substr(0, 0x4001);
    noNul += std::string(100, 'x');
    // The words at 24 and 28 are the first record's start and size. A start of 0x1000 plus
    // 0xFFFFFFFF is 0x100000FFF, which would wrap to a harmless-looking 0xFFF in 32 bits. The last
    // case ends before the first record.
    const std::string cases[] = {
        with(8, 0x7FFFFFFF),          // huge count
        with(24, 0x7FFFFFF0),         // name position past the end
        with(28, 0xFFFFFFFF),         // offset + size past 4 GiB
        noNul,                        // a name that runs to the end of the file
        valid.substr(0, 20),
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.WAD", cases);
}

TEST_F(FieldCmdWad, RoundTripThroughTheFourSteps)
{
    const auto entries = fixture::SampleWadEntries();
    dir.Write("RES.WAD", MakeFieldWad(entries));
    std::vector<std::string> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    // Only data is handed over for comparison; the second entry, stored without a name, travels
    // under its made-up one.
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "RES.WAD", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
}

// Every layout the listing accepts comes back: each entry gets room for its
// name in its padding, also an empty entry, data that fills whole blocks and
// a name that reaches the next boundary exactly.
TEST_F(FieldCmdWad, RoundTripOfLayoutsWithTightRoomForNames)
{
    // An empty entry has its name right at its start. "whole.bin" fills 0x1000 to 0x2000, so its
    // name needs a block of its own and the next entry starts at 0x3000. "edge.dat" with its NUL
    // takes the 9 bytes left there and ends exactly at 0x4000.
    const std::vector<std::vector<fixture::FieldWadEntry>> layouts = {
        {{"units.bin", std::string(300, 'A')}, {"last.bin", ""}},
        {{"empty.bin", ""}, {"units.bin", std::string(300, 'A')}},
        {{"whole.bin", std::string(4096, 'W')}, {"edge.dat", std::string(4096 - 9, 'E')}, {"z", "Z"}},
    };
    for (const auto& entries : layouts) {
        // Each layout gets its own folder, so lists and extracted files of the one before cannot
        // be picked up.
        kit::ScratchFolder scratch;
        scratch.Write("RES.WAD", MakeFieldWad(entries));
        std::vector<std::string> data;
        for (const auto& e : entries)
            data.push_back(e.data);
        EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), scratch.Path(), "RES.WAD", "", data}, nullptr), "")
            << entries.front().name;
    }
}

// The list keeps the stored names, equal ones and control bytes too; only
// their places in the folder are told apart.
TEST_F(FieldCmdWad, RebuildWritesBackEqualAndControlByteNamesAsStored)
{
    const std::vector<fixture::FieldWadEntry> entries = {
        {"a.txt", "first"}, {"a.txt", "second"}, {"b\x01\x7f|c", "third"}};
    // The third name contains '|', the same character that separates the list's columns, as well
    // as two control bytes.
    dir.Write("RES.WAD", MakeFieldWad(entries));
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "RES.WAD", "", {"first", "second", "third"}}, nullptr),
              "");
    // The kit grew or shrank some entries after they were extracted.
    EXPECT_EQ(dir.Read("@RES.WAD/a~2.txt").substr(0, 6), "second");
    EXPECT_EQ(dir.Read("@RES.WAD/b___c").substr(0, 5), "third");
    const std::string rebuilt = dir.Read("NEW-RES.WAD");
    // Start and size are read from the rebuilt records, since resized entries may have moved. The
    // comparison takes one character more than the name, to cover its NUL.
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t start = kit::LoadU32LE(rebuilt, 24 + 16 * i);
        const std::uint32_t size = kit::LoadU32LE(rebuilt, 28 + 16 * i);
        EXPECT_EQ(rebuilt.substr(start + size, entries[i].name.size() + 1), entries[i].name + '\0') << i;
    }
}

// A name edited in the list is the name written back.
TEST_F(FieldCmdWad, ANameEditedInTheListIsWrittenBack)
{
    dir.Write("RES.WAD", MakeFieldWad({{"units.bin", "data"}}));
    kit::StepRunner steps(plugin.Path(), dir.Path(), "RES.WAD");
    ASSERT_EQ(steps.ExtractLba().after, AfterStep::Done);
    std::string list = dir.Read("RES.WAD-LBA.TXT");
    // The edit must come after the listing and before the other steps, which work from this list.
    // The new name has blanks, which are kept here although a name read from the archive is cut at
    // its first blank.
    list.replace(list.find("units.bin"), 9, "a rather longer name.bin");
    dir.Write("RES.WAD-LBA.TXT", list);
    // The order matters: the rebuild steps need the extracted files, and RebuildLba patches the
    // archive that RebuildFile wrote.
    for (auto step : {&kit::StepRunner::ExtractFile, &kit::StepRunner::RebuildFile, &kit::StepRunner::RebuildLba})
        ASSERT_EQ((steps.*step)().after, AfterStep::Done) << steps.feedback.boxes.back().first;
    const std::string rebuilt = dir.Read("NEW-RES.WAD");
    const std::uint32_t start = kit::LoadU32LE(rebuilt, 24);
    // The data is 4 bytes long, so the name begins at start + 4; its 24 characters and the NUL
    // make 25 bytes.
    EXPECT_EQ(rebuilt.substr(start + 4, 25), std::string("a rather longer name.bin") + '\0');
}
