/*
 * Checks the usm-soundvag plug-in, whose container holds the stream table and the streams in one
 * file. ExtractLba writes a list and a .tqx index beside the container. RebuildLba then takes the
 * -relink- list and patches a NEW- container that already exists, where the paired plug-ins
 * produce a new table file. Besides the 40-byte records it must refresh two header words: the
 * start of the stream data at 24 and its length at 28, which runs to the end of the file.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StreamsFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeStreams;
using fixture::VagStream;

// Neither stream has data, so MakeStreams writes only their records. In the default 0x1000-byte
// container the second stream starts right at the end of the file, and listing accepts that.
const std::vector<VagStream> kStreams = {{0x800, 0x10}, {0x1000, 0x20}};

class UsmSoundVag : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("usm-soundvag")};
    kit::ScratchFolder dir;
};

// Gives the four bytes of a value, low byte first, for splicing into a container string with
// replace.
std::string Word(std::uint32_t value)
{
    return kit::FixtureBytes().U32LE(value).Bytes();
}

} // namespace

TEST_F(UsmSoundVag, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Ultimate Spider Man SOUND *.VAG",
                                .open1 = "VAG File(*.VAG)|*VOICE_EN.VAG;*MUSIC.VAG;*SCENE_EN.VAG;*MISC_EN.VAG;*SFX.VAG|"
                                         "All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "STREAMS Header", "", "", ""}});
}

// The start comes from +20 and the size from +0, the reverse of the record.
TEST_F(UsmSoundVag, ListsOffsetThenSize)
{
    dir.Write("SFX.VAG", MakeStreams(kStreams));
    const auto result = plugin.ExtractLba(dir.Path(), "SFX.VAG");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("SFX.VAG-LBA.TXT"), "00000800|00000010|00000108|file0000.WAV\r\n"
                                           "00001000|00000020|00000130|file0001.WAV\r\n");
    // The explicit length of 24, two entries of 12 bytes, is needed because the text starts with a
    // NUL and would otherwise be cut to nothing.
    EXPECT_EQ(dir.Read("SFX.VAG.tqx"), std::string("\x00\x08\x00\x00TarqTarq\x00\x10\x00\x00TarqTarq", 24));
}

TEST_F(UsmSoundVag, EmptyContainerListsNothing)
{
    dir.Write("SFX.VAG", MakeStreams({}));
    const auto result = plugin.ExtractLba(dir.Path(), "SFX.VAG");
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("SFX.VAG-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("SFX.VAG.tqx"), "");
}

// Only each record's size and offset and the header's stream-data fields
// change; the data offset is the first stream's, not a fixed 2048.
TEST_F(UsmSoundVag, RebuildPatchesRecordsAndStreamData)
{
    // The data offset 0x12345678 matches no stream, so a rebuild that left the header word alone,
    // or copied it from the source, could not pass.
    const std::string original = MakeStreams(kStreams, 0x1800, 0x12345678);
    dir.Write("SFX.VAG", original);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SFX.VAG").failed);
    // The rebuild patches this file in place, so it has to exist before RebuildLba is called.
    dir.Write("NEW-SFX.VAG", original);
    dir.Write("SFX.VAG-relink-LBA.TXT", "00001000|00000014|00000108|file0000.WAV\r\n"
                                        "00001800|00000020|00000130|file0001.WAV\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "SFX.VAG");
    ASSERT_FALSE(result.failed) << result.message;

    std::string expected = original;
    // The first stream now starts at 0x1000 and the file is 0x1800 bytes long, which leaves 0x800
    // bytes of stream data.
    expected.replace(24, 8, Word(0x1000) + Word(0x800));
    // The size sits at +0 of a record and the start at +20. The second record's size stays 0x20,
    // so only its start is replaced.
    expected.replace(0x108, 4, Word(0x14));
    expected.replace(0x108 + 20, 4, Word(0x1000));
    expected.replace(0x130 + 20, 4, Word(0x1800));
    EXPECT_TRUE(dir.Read("NEW-SFX.VAG") == expected);
}

TEST_F(UsmSoundVag, Failures)
{
    const std::string valid = MakeStreams(kStreams);
    std::string wrongTag = valid;
    // The tag fills bytes 32 to 38. Changing its last letter, or cutting the file just before that
    // letter, shows that all seven are compared.
    wrongTag[38] = 'Z';
    kit::ExpectOneFileStepFailures(plugin, dir, {"SFX.VAG", valid, {{"TAG.VAG", wrongTag}, {"SHORT.VAG", valid.substr(0, 38)}}});
}

TEST_F(UsmSoundVag, HostileContainersEndInAnError)
{
    const std::string valid = MakeStreams(kStreams);
    std::string hugeCount = valid;
    // Byte 67 is the top byte of the count at 64, which becomes 0x7F000002. Times 40 that exceeds
    // 32 bits, so a table size computed in 32 bits would come out too small.
    hugeCount[67] = '\x7f';
    std::string streamInTable = valid;
    // Two records occupy 264 to 344 (0x158), so a stream at 0x120 lies inside the table. That case
    // has its own code, 101h, since the file is not cut short.
    streamInTable.replace(0x130 + 20, 4, Word(0x120));
    const struct {
        std::string bytes, code;
    } cases[] = {
        {hugeCount, "Code 101t"},
        {valid.substr(0, 66), "Code 101t"},
        {valid.substr(0, 0x130 + 10), "Code 101t"},
        {streamInTable, "Code 101h"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.VAG", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.VAG");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
    }
}

TEST_F(UsmSoundVag, RoundTripThroughTheFourSteps)
{
    const auto streams = fixture::SampleStreams();
    // The last stream is one byte at 0x2000, so a minimum size of 0x2001 ends the container right
    // behind it, with no padding.
    dir.Write("SFX.VAG", MakeStreams(streams, 0x2001));
    std::vector<std::string> data;
    for (const auto& stream : streams)
        data.push_back(stream.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SFX.VAG", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
    const std::string rebuilt = dir.Read("NEW-SFX.VAG");
    // The first stream grows but does not move, so the data offset stays 0x800 and only the length
    // follows the new file size.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 24), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 28), rebuilt.size() - 0x800);
}

// 45 records end the table past 2048, so the streams start later and the
// header says where.
TEST_F(UsmSoundVag, LongTableMovesTheStreamData)
{
    // 264 + 45 * 40 = 2064, just past 2048, while 44 records would end at 2024. The next 2048-byte
    // boundary is 0x1000, where the first stream goes.
    std::vector<VagStream> streams;
    for (std::uint32_t i = 0; i < 45; ++i)
        streams.push_back({0x1000 + 0x800 * i, 3 + i, std::string(3 + i, static_cast<char>('a' + i % 26))});
    dir.Write("MUSIC.VAG", MakeStreams(streams, 0x1000 + 0x800 * 45));
    std::vector<std::string> data;
    for (const auto& stream : streams)
        data.push_back(stream.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "MUSIC.VAG", "", data},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder); }),
              "");
    const std::string rebuilt = dir.Read("NEW-MUSIC.VAG");
    // The source header still held MakeStreams' default of 2048, so this value can only come from
    // the rebuild.
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 24), 0x1000u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 28), rebuilt.size() - 0x1000);
}

// An empty stream keeps its offset 0 in the rebuilt file; the stream data
// still begins where the first stream with data does.
TEST_F(UsmSoundVag, AnEmptyStreamAtZeroLeavesTheStreamDataWhereItBegins)
{
    std::vector<VagStream> streams = fixture::SampleStreams();
    // If empty streams counted when the lowest start is sought, this one would pull the data
    // offset at 24 down to 0.
    streams.insert(streams.begin(), {0, 0});
    dir.Write("SFX.VAG", MakeStreams(streams, 0x2001));
    std::vector<std::string> data;
    for (const auto& stream : streams)
        data.push_back(stream.data);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SFX.VAG", "", data}, nullptr), "");
    const std::string rebuilt = dir.Read("NEW-SFX.VAG");
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 24), 0x800u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, 28), rebuilt.size() - 0x800);
}
