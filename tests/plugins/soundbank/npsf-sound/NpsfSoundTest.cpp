/*
 * Builds NPSF banks in memory with MakeNpsf, writes them to a scratch folder and compares what the
 * npsf-sound plugin lists, writes or reports with exact text or bytes. Extraction turns a bank
 * into a "-LBA.TXT" list and a ".tqx" index. Rebuilding reads a "-relink-LBA.TXT" list and changes
 * the "NEW-" copy of the bank. The rebuild test therefore has to write both of those files before
 * it calls RebuildLba. SampleBank supplies the shared input, while tests that need odd headers,
 * names or sizes make their own bank.
 */
#include "FixtureBytes.h"
#include "NpsfFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeNpsf;
using fixture::SoundData;

// GoogleTest makes a new fixture object for each test, so the tests do not share these members and
// can run in any order.
class NpsfSound : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("npsf-sound")};
    kit::ScratchFolder dir;
};

const fixture::NpsfBank& SampleBank()
{
    // The blocks start at 0, 0x1000, 0x2000 and 0x2800. "hit" has 100 data bytes but takes a full
    // 0x1000 with its header and padding, "step" is a bare 0x800 header, and "outro" ends the file
    // unpadded at 0x3BB8. The quote in the second name and the 0xFD after the third test where a
    // name stops.
    static const fixture::NpsfBank bank = MakeNpsf({{"intro", SoundData(2048, 'a')},
                                                    {"hit \"loud\"", SoundData(100, 'b'), '\0'},
                                                    {"step", "", '\xFD'},
                                                    {"outro", SoundData(3000, 'c')}});
    return bank;
}

} // namespace

TEST_F(NpsfSound, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "psp Generic Sound NPSF Header *.BIN",
                                .open1 = "BIN File(*.BIN)|*.BIN|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 1,
                                .trailer = {"", "", "", "NPSF Header", "", "", ""}});
}

TEST_F(NpsfSound, ListsEveryBlockFromItsHeaderToTheNextOne)
{
    dir.Write("SOUND.BIN", SampleBank().bytes);
    const auto result = plugin.ExtractLba(dir.Path(), "SOUND.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    // The size runs from a block's start to the next start, or to the end of the file: 0x3BB8 -
    // 0x2800 = 0x13B8 for the last one. The name is cut at the first quote, which leaves "hit "
    // with its blank.
    EXPECT_EQ(dir.Read("SOUND.BIN-LBA.TXT"), "00000000|00001000|00000000|71726154|file000000_intro.wav\r\n"
                                            "00001000|00001000|00001000|71726154|file000001_hit .wav\r\n"
                                            "00002000|00000800|00002000|71726154|file000002_step.wav\r\n"
                                            "00002800|000013B8|00002800|71726154|file000003_outro.wav\r\n");
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x0u, 0x1000u, 0x2000u, 0x2800u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("SOUND.BIN.tqx"), index.Bytes());
}

TEST_F(NpsfSound, OnlyHeadersOnABoundaryStartABlock)
{
    // "NPS?" passes the header test; "NPSF" inside data, off a boundary, is data.
    std::string data = SoundData(3000, 'd');
    data.replace(100, 4, "NPSF");
    // The head fills exactly 2048 bytes, so the only block starts at 0x800 and the "NPSF" inside
    // its data lies at 0x1064, between two boundaries.
    const auto bank = MakeNpsf({{"only", data}}, "NPSx" + std::string(2044, 'h'));
    dir.Write("SOUND.BIN", bank.bytes);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SOUND.BIN").failed);
    EXPECT_EQ(dir.Read("SOUND.BIN-LBA.TXT"), "00000800|000013B8|00000800|71726154|file000000_only.wav\r\n");

    // A file that passes the header test but holds no block is not an error; its list is empty.
    dir.Write("EMPTY.BIN", "NPS" + std::string(5000, 'x'));
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "EMPTY.BIN").failed);
    EXPECT_EQ(dir.Read("EMPTY.BIN-LBA.TXT"), "");
}

TEST_F(NpsfSound, RebuildSilencesChangedEntriesAtTheirNewPlace)
{
    const std::string rebuilt = SampleBank().bytes + std::string(0x1800, 'n');
    dir.Write("SOUND.BIN", SampleBank().bytes);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "SOUND.BIN").failed);
    dir.Write("NEW-SOUND.BIN", rebuilt);
    // The first line keeps the marker; the second moved to 0x3000 and asks for
    // silence; the third asks too but has no data past its header.
    dir.Write("SOUND.BIN-relink-LBA.TXT", "00000000|00001000|00000000|71726154|file000000_intro.wav\r\n"
                                          "00003000|00001800|00001000|00000000|file000001_hit_.wav\r\n"
                                          "00002000|00000800|00002000|00000001|file000002_step.wav\r\n"
                                          "00004000|00000100|00002800|00000001|file000003_outro.wav\r\n");
    const auto result = plugin.RebuildLba(dir.Path(), "SOUND.BIN");
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = rebuilt;
    // Silence starts after the 0x800-byte header: 0x3000 + 0x800 = 0x3800, for 0x1800 - 0x800 =
    // 0x1000 bytes. The last line's size of 0x100 is smaller than a header, so it must not wrap
    // round into a huge length; the bytes from 0x4800 on stay as they were.
    expected.replace(0x3800, 0x1000, std::string(0x1000, '\0'));
    EXPECT_TRUE(dir.Read("NEW-SOUND.BIN") == expected) << "only the moved entry's data after its header is zeroed";

    // The file is 0x53B8 bytes long. The data would start inside it at 0x4800, the position in the
    // message, but run to 0x6000.
    dir.Write("SOUND.BIN-relink-LBA.TXT", "00004000|00002000|00001000|00000000|file000001_hit_.wav\r\n");
    const auto outside = plugin.RebuildLba(dir.Path(), "SOUND.BIN");
    EXPECT_EQ(outside.message, "Code 402p - Error!!! the position 00004800 of line 1 of " +
                                   dir.File("SOUND.BIN-relink-LBA.TXT") + " lies outside " +
                                   dir.File("NEW-SOUND.BIN"));
    EXPECT_TRUE(dir.Read("NEW-SOUND.BIN") == expected) << "a refused rebuild writes nothing";
}

TEST_F(NpsfSound, Failures)
{
    kit::ExpectOneFileStepFailures(plugin, dir,
                                   {"SOUND.BIN", SampleBank().bytes,
                                    {{"WAVE.BIN", "RIFF" + std::string(3000, '\0')}, {"SHORT.BIN", "NP"}}});
}

TEST_F(NpsfSound, NamesWithoutAnEndAreRefused)
{
    // 52 + 1996 = 2048, so the name fills the header to its last byte and its NUL is the first
    // byte behind it. The second case ends the file eight bytes into the name, and the third has a
    // good block first, so the message must give the later block's offset.
    const auto bank = MakeNpsf({{std::string(1996, 'n'), SoundData(10, 'e')}});
    const struct {
        std::string bytes, what;
    } cases[] = {
        {bank.bytes, "the name of the block at 0 has no end inside its 2048-byte header"},
        {bank.bytes.substr(0, 60), "the name of the block at 0 has no end inside its 2048-byte header"},
        {MakeNpsf({{"a", ""}, {std::string(5000, 'n'), ""}}).bytes,
         "the name of the block at 2048 has no end inside its 2048-byte header"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.BIN", c.bytes);
        EXPECT_EQ(plugin.ExtractLba(dir.Path(), "BAD.BIN").message,
                  "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.BIN") + ": " + c.what);
    }
}

TEST_F(NpsfSound, RoundTripThroughTheFourSteps)
{
    // Blocks end where the next one starts, so the rebuild's padding becomes
    // part of a block: entries that fill whole 2048-byte units come back as
    // they were, and the first one grows by whole units.
    const auto bank = MakeNpsf({{"intro", SoundData(2048, 'a')}, {"hit", SoundData(100, 'b')},
                                {"outro", SoundData(4096, 'c')}});
    dir.Write("SOUND.BIN", bank.bytes);
    // The expected entries are whole blocks with header and padding, because that is what the list
    // covers. Growing by 4096 adds two full units and keeps the later blocks on their boundaries.
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "SOUND.BIN", "", bank.blocks},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder, 4096); });
    EXPECT_EQ(problem, "");
}
