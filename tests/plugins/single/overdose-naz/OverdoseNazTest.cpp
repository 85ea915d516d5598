/*
 * Drives the overdose-naz plugin through extract and rebuild on small archives built in memory,
 * then compares the text list, the side files and the patched archive with expected bytes.
 * ExtractLba has to run first, as it leaves the GAME.NAZ-fat and GAME.NAZ.tqx side files that
 * RebuildLba opens. RebuildLba also needs a NEW- archive cut off at its directory and a relink
 * list, and it puts the patched directory copy back at the end. The tests share one sample archive
 * of two files, so the numbers in kSampleList recur in the rebuild cases.
 */
#include "OverdoseNazFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using fixture::MakeNaz;

// GoogleTest builds a new object for each test, so a test starts with its own plugin and folder
// objects. Within a test, the order of writes and plugin calls matters.
class OverdoseNaz : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("overdose-naz")};
    kit::ScratchFolder dir;
};

// The fields are start, size, position in the directory copy, piece kind and name. Kind 1 is a
// header, 0 the data and 2 the descriptor. Pieces lie back to back: 0x24 + 0x304 = 0x328, and
// 0x328 + 0xC = 0x334 starts the second file. The three pieces of a file share one position, 0xC
// or 0x40, and a descriptor takes the number of its data.
const char* const kSampleList = "00000000|00000024|0000000C|00000001|File000000.dat\r\n"
                                "00000024|00000304|0000000C|00000000|File000001.at3\r\n"
                                "00000328|0000000C|0000000C|00000002|File000001.flg\r\n"
                                "00000334|00000021|00000040|00000001|File000002.dat\r\n"
                                "00000355|00000002|00000040|00000000|File000003.dat\r\n"
                                "00000357|0000000C|00000040|00000002|File000003.flg\r\n";

} // namespace

TEST_F(OverdoseNaz, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Total Overdose *.NAZ",
                                .open1 = "NAZ File(*.NAZ)|*.NAZ|All files (*.*)|*.*|",
                                .padding = 0,
                                .openCheck = 1,
                                .trailer = {"", "", "", "No Header", "", "", ""}});
}

TEST_F(OverdoseNaz, ListsThreePiecesPerRecord)
{
    const auto naz = MakeNaz(fixture::SampleNazFiles());
    dir.Write("GAME.NAZ", naz.bytes);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.NAZ").failed);
    EXPECT_EQ(dir.Read("GAME.NAZ-LBA.TXT"), kSampleList);
    // The side copy runs from the directory to the end of the archive, trailer included, because
    // the archive given to RebuildLba stops at the directory.
    EXPECT_EQ(dir.Read("GAME.NAZ-fat"), naz.bytes.substr(naz.directory));
}

TEST_F(OverdoseNaz, RebuildPatchesDirectoryDescriptorsAndTrailer)
{
    auto files = fixture::SampleNazFiles();
    dir.Write("GAME.NAZ", MakeNaz(files).bytes);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.NAZ").failed);

    // The first data piece grows by 4 bytes; its descriptor still holds the
    // old size, and its line comes before the data line.
    files[0].data += "more";
    // grown is both the source of the NEW- archive and the expected result, so MakeNaz works out
    // the new sizes and offsets independently of the plugin.
    const auto grown = MakeNaz(files);
    std::string rebuilt = grown.bytes.substr(0, grown.directory);
    // The data now ends at 0x24 + 0x308 = 0x32C, which is 0x328 + 4, so the 12 bytes there go back
    // to a descriptor for the old size 0x304.
    rebuilt.replace(0x328 + 4, 12, fixture::NazDescriptor(0x304));
    dir.Write("NEW-GAME.NAZ", rebuilt);
    // Pieces behind the grown one move up by 4, for example from 0x334 to 0x338. The third fields
    // stay as extracted, since they point into the directory copy and not into the archive.
    dir.Write("GAME.NAZ-relink-LBA.TXT", "00000000|00000024|0000000C|00000001|File000000.dat\r\n"
                                         "0000032C|0000000C|0000000C|00000002|File000001.flg\r\n"
                                         "00000024|00000308|0000000C|00000000|File000001.at3\r\n"
                                         "00000338|00000021|00000040|00000001|File000002.dat\r\n"
                                         "00000359|00000002|00000040|00000000|File000003.dat\r\n"
                                         "0000035B|0000000C|00000040|00000002|File000003.flg\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "GAME.NAZ");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_TRUE(dir.Read("NEW-GAME.NAZ") == grown.bytes)
        << "sizes, header offsets, descriptor sizes and the directory offset, nothing else";
    // A successful rebuild uses up the directory copy, so another rebuild needs a new ExtractLba
    // first.
    EXPECT_FALSE(dir.Exists("GAME.NAZ-fat"));
}

TEST_F(OverdoseNaz, DescriptorWritesStayInsideTheDescriptor)
{
    const auto naz = MakeNaz(fixture::SampleNazFiles());
    const std::string rebuilt = naz.bytes.substr(0, naz.directory);
    // The first line gives the descriptor 0xB bytes, one fewer than the 12 to be written. The
    // second has the full size but ends at 0x35C + 0xC = 0x368, beyond 0x363, where the last
    // listed piece ends.
    for (const char* line : {"00000328|0000000B|0000000C|00000002|File000001.flg\r\n",
                             "0000035C|0000000C|0000000C|00000002|File000001.flg\r\n"}) {
        dir.Write("GAME.NAZ", naz.bytes);
        ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "GAME.NAZ").failed);
        dir.Write("NEW-GAME.NAZ", rebuilt);
        dir.Write("GAME.NAZ-relink-LBA.TXT", line);
        EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.NAZ").message.rfind("Code 403e - ", 0), 0u);
        EXPECT_TRUE(dir.Read("NEW-GAME.NAZ") == rebuilt);
    }
}

TEST_F(OverdoseNaz, Failures)
{
    const std::string d = dir.Path();
    const auto naz = MakeNaz(fixture::SampleNazFiles());
    dir.Write("GAME.NAZ", naz.bytes);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING.NAZ").message, "Code 101 - Error Opening " + dir.File("MISSING.NAZ"));

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    // RebuildLba opens its inputs in a fixed order: the NEW- archive, the relink list, the
    // directory copy, then the .tqx. The steps below supply what the previous error named, so that
    // the next error can show.
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.NAZ").message, "Code 401 - Error Opening " + dir.File("NEW-GAME.NAZ"));
    const std::string rebuilt = naz.bytes.substr(0, naz.directory);
    dir.Write("NEW-GAME.NAZ", rebuilt);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.NAZ").message,
              "Code 402 - Error Opening " + dir.File("GAME.NAZ-relink-LBA.TXT"));
    dir.Write("GAME.NAZ-relink-LBA.TXT", kSampleList);
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.NAZ").message, "Code 403 - Error Opening " + dir.File("GAME.NAZ-fat"));
    // Supplies both side files at once; removing the .tqx afterwards leaves it as the one input
    // that cannot be opened.
    ASSERT_FALSE(plugin.ExtractLba(d, "GAME.NAZ").failed);
    std::remove(dir.File("GAME.NAZ.tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, "GAME.NAZ").message, "Code 404- Error Opening " + dir.File("GAME.NAZ.tqx"));
    EXPECT_TRUE(dir.Read("NEW-GAME.NAZ") == rebuilt);
}

TEST_F(OverdoseNaz, HostileArchivesEndInAnError)
{
    const auto naz = MakeNaz(fixture::SampleNazFiles());
    std::string headerOutside = naz.bytes;
    // Both patches count from 12 bytes into the directory, the position kSampleList gives for the
    // first file: its size lies 4 bytes on, its header offset 22.
    headerOutside.replace(naz.directory + 12 + 22, 4, kit::FixtureBytes().U32LE(0xFFFFFF00).Bytes());
    std::string sizeTooLarge = naz.bytes;
    sizeTooLarge.replace(naz.directory + 12 + 4, 4, kit::FixtureBytes().U32LE(0xFFFFFFF0).Bytes());
    std::string directoryRunsOn = naz.bytes;  // S beyond the copy's records
    // The size grows by 40 and the offset shrinks by 40, so their sum is unchanged and the
    // directory still seems to end where it did. A check of that sum alone would accept this
    // archive.
    directoryRunsOn.replace(naz.bytes.size() - 10, 4, kit::FixtureBytes().U32LE(naz.directorySize + 40).Bytes());
    directoryRunsOn.replace(naz.bytes.size() - 6, 4, kit::FixtureBytes().U32LE(naz.directory - 40).Bytes());
    const std::string cases[] = {
        "PK\x05\x06",
        naz.bytes.substr(0, naz.bytes.size() - 1),
        headerOutside,
        sizeTooLarge,
        directoryRunsOn,
    };
    kit::ExpectDamagedFilesRefused(plugin, dir, "BAD.NAZ", cases);
}

TEST_F(OverdoseNaz, RoundTripThroughTheFourSteps)
{
    const auto files = fixture::SampleNazFiles();
    const auto naz = MakeNaz(files);
    dir.Write("GAME.NAZ", naz.bytes);
    std::vector<std::string> data;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::uint32_t headerSize = static_cast<std::uint32_t>(files[i].name.size()) + 31;
        data.push_back(naz.bytes.substr(naz.headers[i], headerSize));
        data.push_back(files[i].data);
        data.push_back(fixture::NazDescriptor(static_cast<std::uint32_t>(files[i].data.size())));
    }
    // A data piece grows (a header must keep its length); its descriptor is
    // what REBUILDLBA must write.
    const auto edit = [](const std::string& folder) {
        // The data is appended to, while the descriptor is replaced whole with the size 0x304 +
        // 5000 = 5772. Each stream is a temporary that closes at the end of its statement, so both
        // files are complete when the edit returns.
        std::ofstream(folder + "File000001.at3", std::ios::binary | std::ios::app) << std::string(5000, 'e');
        std::ofstream(folder + "File000001.flg", std::ios::binary) << fixture::NazDescriptor(0x304 + 5000);
    };
    // Each header keeps its length and each descriptor repeats its data's
    // size, so the kit resizes no piece on its own: the edit above grows one.
    const auto noPiece = [](const LbaListEntry&) { return false; };
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "GAME.NAZ", "", data, false, noPiece}, edit), "");
}
