/*
 * Checks the ssx-mpfmus plug-in, which lists the streams of a MUS file from the start table in an
 * MPF file and writes moved starts back into a copy of that table. The tests build both files in
 * code and put them in the scratch folder. Extract leaves a text list and a .tqx index, both named
 * after the table; Rebuild reads the -relink- list and writes the NEW- table, so an Extract comes
 * before it. The checks compare whole files and message texts, which makes the wording of an error
 * part of the contract.
 */
#include "FixtureBytes.h"
#include "MpfFixture.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeMpf;
using fixture::MakeMusPair;

class SsxMpfMus : public kit::PairedPluginTest {
protected:
    SsxMpfMus() : PairedPluginTest("ssx-mpfmus", "MUSIC.MUS", "MUSIC.MPF") {}
};

// The bytes cycle through 13 characters from seed upward, so 'a' gives a to m and 'c' gives c to
// o. With lower-case seeds such as these a body cannot hold "SCHl" by chance; a test that wants
// the tag inside a stream has to plant it.
std::string Body(std::size_t size, char seed)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(seed + i % 13);
    return body;
}

} // namespace

TEST_F(SsxMpfMus, ExportValues)
{
    // Padding 128 (not 16): the table counts starts in 128-byte units.
    kit::ExpectExports(plugin, {.fileId = "PS2 SSX On Tour v1.0 *.mpf | *.mus",
                                .open1 = "MUS File(*.MUS)|*.MUS|All files (*.*)|*.*|",
                                .open2 = "MPF File(*.MPF)|*.MPF|All files (*.*)|*.*|",
                                .padding = 128,
                                .openCheck = 2,
                                .trailer = {"", "", "", "xDFP Header", "", ".mus", ".mpf"}});
}

TEST_F(SsxMpfMus, StreamsRunToTheNextAlignedHeader)
{
    // A "SCHl" at a distance of 4k from the start ends a stream; one at any
    // other distance is stream data.
    std::string first = Body(300, 'a');
    // Behind the stream's own 4-byte tag, index 1 lies 5 bytes from the start, which is no
    // multiple of 4. The tag is passed over and the first stream is listed as 0x180 bytes, up to
    // the next header, although its tag and body take only 304.
    first.replace(1, 4, "SCHl");
    std::string second = Body(200, 'b');
    second.replace(100, 4, "SCHl");
    const auto pair = MakeMusPair({first, second, Body(50, 'c')});
    dir.Write("MUSIC.MUS", pair.mus);
    dir.Write("MUSIC.MPF", pair.mpf);
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    // "SCHl" + 100 bytes of the second body lies at 0x180 + 104 = 0x1E8.
    EXPECT_EQ(dir.Read("MUSIC.MPF-LBA.TXT"), "00000000|00000180|00000040|file0000.vag\r\n"
                                            "00000180|00000068|00000048|file0001.vag\r\n"
                                            "00000280|00000036|00000050|file0002.vag\r\n");
    // An index entry is the 32-bit start, low byte first, and a fixed 8-byte text: 12 bytes per
    // stream, in table order.
    kit::FixtureBytes index;
    for (std::uint32_t start : {0x0u, 0x180u, 0x280u})
        index.U32LE(start).Raw("TarqTarq");
    EXPECT_EQ(dir.Read("MUSIC.MPF.tqx"), index.Bytes());

    // No entries between T and E: nothing is listed.
    dir.Write("EMPTY.MPF", MakeMpf({}));
    ASSERT_FALSE(Extract("EMPTY.MPF").failed);
    EXPECT_EQ(dir.Read("EMPTY.MPF-LBA.TXT"), "");
}

TEST_F(SsxMpfMus, RebuildPatchesOnlyTheStartUnits)
{
    const auto pair = MakeMusPair({Body(300, 'a'), Body(200, 'b'), Body(50, 'c')});
    dir.Write("MUSIC.MUS", pair.mus);
    dir.Write("MUSIC.MPF", pair.mpf);
    ASSERT_FALSE(Extract().failed);
    // The list has two rows for a table of three, so the third entry must keep its start. The
    // second row also changes the size from 0x68 to 0x400, which must leave no trace in the table.
    dir.Write("MUSIC.MPF-relink-LBA.TXT", "00000000|00000180|00000040|file0000.vag\r\n"
                                          "00001200|00000400|00000048|file0001.vag\r\n");
    const auto result = Rebuild();
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = pair.mpf;
    // 0x1200 / 128 = 36 = 0x24, stored low byte first at the entry position from the row's third
    // column, 0x48.
    expected[0x48] = 0x24;
    expected[0x49] = 0;
    EXPECT_TRUE(dir.Read("NEW-MUSIC.MPF") == expected) << "only the moved stream's start changes";

    // A start the table cannot count exactly is refused, and no copy is left.
    dir.Write("MUSIC.MPF-relink-LBA.TXT", "00000010|00000180|00000040|file0000.vag\r\n");
    // The successful rebuild above left this file. Unless it is removed, the last check would find
    // that copy and say nothing about the refused rebuild, whose start of 16 is no multiple of
    // 128.
    std::remove(dir.File("NEW-MUSIC.MPF").c_str());
    EXPECT_EQ(Rebuild().message.rfind("Code 408s - Error!!! the start 00000010 of line 1 of ", 0), 0u);
    EXPECT_FALSE(dir.Exists("NEW-MUSIC.MPF"));
}

TEST_F(SsxMpfMus, Failures)
{
    const auto pair = MakeMusPair({Body(300, 'a')});
    dir.Write("MUSIC.MUS", pair.mus);
    dir.Write("MUSIC.MPF", pair.mpf);
    kit::ExpectPairedStepFailures(plugin, dir, {"MUSIC.MUS", "MUSIC.MPF", "NONE.MPF", "GONE.MPF"});
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "GONE.MUS", dir.Path(), "MUSIC.MPF").message,
              "Code 100 - Error Opening " + dir.File("GONE.MUS"));
    dir.Write("WRONG.MPF", "xDFQ" + pair.mpf.substr(4));
    EXPECT_EQ(Extract("WRONG.MPF").message, "Code 101a - invalid file header " + dir.File("WRONG.MPF"));
    EXPECT_FALSE(dir.Exists("WRONG.MPF-LBA.TXT"));
}

TEST_F(SsxMpfMus, DamagedTablesEndInAnError)
{
    const auto pair = MakeMusPair({Body(300, 'a'), Body(200, 'b')});
    dir.Write("MUSIC.MUS", pair.mus);
    std::string endBeforeFirst = pair.mpf;
    endBeforeFirst[56] = 0x38;
    std::string pastMus = pair.mpf;
    // Unit 9 means byte 9 * 128 = 1152, while the MUS ends at 0x180 + 4 + 200 = 588.
    pastMus[0x48] = 0x09;
    const struct {
        std::string table, what;
    } cases[] = {
        {pastMus, "stream 1 starts at 1152, past the end of " + dir.File("MUSIC.MUS") + " (588 bytes)"},
        {pair.mpf.substr(0, 0x44), ""},
        {endBeforeFirst, ""},
        {pair.mpf.substr(0, 50), ""},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.MPF", c.table);
        const auto result = Extract("BAD.MPF");
        const std::string prefix = "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.MPF") + ": ";
        // An empty text asks only for the common prefix, so the detail behind it may change
        // freely. The cut at 0x44 falls inside the first 8-byte entry, the cut at 50 before the
        // entries, which begin at 0x40.
        if (c.what.empty())
            EXPECT_EQ(result.message.rfind(prefix, 0), 0u) << result.message;
        else
            EXPECT_EQ(result.message, prefix + c.what);
    }
}

TEST_F(SsxMpfMus, RoundTripThroughTheFourSteps)
{
    // Streams fill whole 128-byte units and the first grows by whole units, so
    // the rebuild's padding adds nothing to a stream.
    const auto pair = MakeMusPair({Body(124, 'a'), Body(300, 'b'), Body(252, 'c')});
    dir.Write("MUSIC.MUS", pair.mus);
    dir.Write("MUSIC.MPF", pair.mpf);
    const std::string problem = kit::CheckRoundTrip({plugin.Path(), dir.Path(), "MUSIC.MUS", "MUSIC.MPF", pair.streams},
                                                    [](const std::string& folder) { kit::GrowFirstEntry(folder, 5120); });
    EXPECT_EQ(problem, "");
}
