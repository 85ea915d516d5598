// Compressed formats through Extract File and Rebuild File: entries are plain
// in the extraction folder and compressed again in the NEW- file, checked
// with Python's zlib as an independent reader.
#include "ProbeFixture.h"

#include "FixtureBytes.h"
#include "LbaList.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <zlib.h>

using fixture::MakeProbe;
using fixture::ProbeEntry;

namespace {

// Checks that compressed entries are plain on disk and compressed inside the archive, for five
// pairs of kind and mode. Plain makes known text, Compressed packs it, and MakeProbe puts the
// results into GAME.PRB. A StepRunner, given kind, mode and level through its trailer, then lists,
// extracts and rebuilds. Extract LBA has to come first, because the later steps read the list it
// leaves in the folder. The rebuilt entries are found through the relink list, as their starts and
// sizes may differ from the original's, and the failure tests compare message texts.
const std::string kProbe = std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx";

struct Framing {
    const char* kind;
    const char* mode;
    const char* level;
};

std::string Plain(std::size_t size, unsigned seed)
{
    std::string text;
    while (text.size() < size)
        text += "entry " + std::to_string(seed) + " line " + std::to_string(text.size() % 977) + "\n";
    text.resize(size);
    return text;
}

// Packs the data in one call. Window bits of -15 give a bare deflate stream, and 15 gives the same
// with zlib's header and checksum around it.
std::string Deflate(const std::string& data, bool raw, int level)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because the bound depends on the stream's settings.
    // With that much room, a single deflate call with Z_FINISH can take all input and end the
    // stream.
    std::string out(deflateBound(&stream, data.size()), '\0');
    // zlib declares next_in without const but only reads from it, so the cast does not let the
    // caller's data change.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // avail_out now holds the unused room, so the difference is the length of the stream.
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// MODE2 is a bare stream and MODE1 a zlib stream. Any other mode gets a 32-byte header before a
// zlib stream, with the stream's size at byte 4 and the plain size at byte 8. InflateWithPython
// skips the same 32 bytes, so the two must change together.
std::string Compressed(const Framing& framing, const std::string& plain)
{
    const std::string mode = framing.mode;
    if (mode == "MODE2")
        return Deflate(plain, true, 9);
    if (mode == "MODE1")
        return Deflate(plain, false, 9);
    const std::string stream = Deflate(plain, false, 9);
    kit::FixtureBytes head;
    head.Raw("HD").U16LE(1).U32LE(static_cast<std::uint32_t>(stream.size()))
        .U32LE(static_cast<std::uint32_t>(plain.size())).Raw("kept").PadTo(32);
    return head.Bytes() + stream;
}

// Python's zlib reads a compressed entry back.
std::string InflateWithPython(const kit::ScratchFolder& dir, const Framing& framing, const std::string& bytes)
{
    const std::string in = dir.Write("py-in.bin", bytes), out = dir.File("py-out.bin");
    const std::string mode = framing.mode;
    const char* expression = mode == "MODE2" ? "zlib.decompress(d, -15)"
                             : mode == "MODE3" ? "zlib.decompress(d[32:])"
                                               : "zlib.decompress(d)";
    // The script stands in double quotes for the shell, so the Python code may hold only single
    // quotes. The two paths are passed as arguments and not pasted into the code.
    const std::string command = "python3 -c \"import sys, zlib; d = open(sys.argv[1], 'rb').read(); "
                                "open(sys.argv[2], 'wb').write(" + std::string(expression) + ")\" '" + in + "' '" + out + "'";
    // Python opens, and so empties, the output file before it inflates. Reading that file after a
    // failure would give "", which the test of empty entries would accept; this text equals no
    // expected entry.
    if (std::system(command.c_str()) != 0)
        return "<python could not inflate>";
    return kit::ReadFile(out);
}

class CompressedEntries : public ::testing::TestWithParam<Framing> {};

} // namespace

TEST_P(CompressedEntries, PlainInTheFolderCompressedInTheRebuiltFile)
{
    const Framing framing = GetParam();
    // For ZENC the column after the size holds the entry's plain size; for the other kind the
    // tests leave it 0.
    const bool block = std::string(framing.kind) == "ZENC";
    kit::ScratchFolder dir;

    // The sizes cover a middling entry, one too short to gain from compression, and one larger
    // than deflate's 32 KiB window.
    const std::vector<std::string> plain = {Plain(30000, 1), Plain(5, 2), Plain(70000, 3)};
    std::vector<ProbeEntry> entries;
    std::uint32_t start = 0x800;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The second entry is stored plain: its hash column is 0.
        const bool stored = i == 1;
        const std::string data = stored ? plain[i] : Compressed(framing, plain[i]);
        entries.push_back({start, static_cast<std::uint32_t>(data.size()), block ? static_cast<std::uint32_t>(plain[i].size()) : 0,
                           stored ? 0u : 1u, "e" + std::to_string(i) + ".bin", data});
        // Moves to a 0x800 boundary past the data: 5 bytes advance by 0x800, and exactly 0x800
        // bytes by 0x1000. The step is never 0, so no two entries share a start.
        start += static_cast<std::uint32_t>((data.size() + 0x800) & ~0x7FFu);
    }
    dir.Write("GAME.PRB", MakeProbe(entries, false, start));

    kit::StepRunner runner(kProbe, dir.Path(), "GAME.PRB");
    runner.inputs.trailer.processingKind = framing.kind;
    runner.inputs.trailer.compressionMode = framing.mode;
    runner.inputs.trailer.compressionLevel = framing.level;
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    // The text after << is evaluated only when the assertion fails. A run without a message box
    // therefore never reaches at(0), which would throw.
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done) << runner.feedback.boxes.at(0).first;
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(dir.Read("@GAME.PRB/e" + std::to_string(i) + ".bin") == plain[i]) << i;

    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done) << runner.feedback.boxes.at(0).first;
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    LbaListReader relink;
    ASSERT_TRUE(relink.Open(dir.File("GAME.PRB-relink-LBA.TXT")));
    std::string line, error;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(relink.NextLine(line));
        LbaListEntry entry;
        ASSERT_TRUE(ParseLbaListLine(line, 5, entry, error)) << error;
        // The start word is used as a byte offset, which holds for this archive because its starts
        // are not counted in sectors.
        const std::string bytes = rebuilt.substr(entry.startLba, entry.fileSize);
        if (i == 1) {
            EXPECT_TRUE(bytes == plain[i]) << "a stored entry stays plain";
            continue;
        }
        // Shows that the rebuild really packed the entry again and did not copy the plain file
        // from the folder.
        EXPECT_LT(bytes.size(), plain[i].size());
        EXPECT_TRUE(InflateWithPython(dir, framing, bytes) == plain[i]) << i;
        if (block) {
            // The rebuild has to list the plain size again, since the size column now holds the
            // packed size.
            EXPECT_EQ(entry.fileId, plain[i].size());
        }
        if (std::string(framing.mode) == "MODE3") {
            EXPECT_EQ(bytes.substr(0, 2), "HD") << "the header's kept bytes come back from the original";
        }
    }

    // The folder stays plain, so a second rebuild gives the same file.
    EXPECT_TRUE(dir.Read("@GAME.PRB/e0.bin") == plain[0]);
    ASSERT_EQ(runner.RebuildFile().after, AfterStep::Done);
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);

    // A fresh session (nothing kept in memory) rebuilds the same MODE3 headers.
    kit::StepRunner restarted(kProbe, dir.Path(), "GAME.PRB");
    restarted.inputs.trailer = runner.inputs.trailer;
    ASSERT_EQ(restarted.RebuildFile().after, AfterStep::Done);
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);
}

// An entry whose stream holds nothing, and one stored as nothing under the
// mark, extract empty; the rebuild writes a stream of nothing for them
// (blocks stay empty), and the NEW- file lists and extracts them empty.
TEST_P(CompressedEntries, EmptyEntriesComeBackEmpty)
{
    const Framing framing = GetParam();
    const bool block = std::string(framing.kind) == "ZENC";
    kit::ScratchFolder dir;
    const std::string plain = Plain(3000, 4), data = Compressed(framing, plain);
    // A stream of empty data is not itself empty: zlib needs 8 bytes for it, a bare stream 2, and
    // MODE3 adds its 32-byte header. A ZENC entry is given no bytes at all.
    const std::string nothing = block ? "" : Compressed(framing, "");
    const auto size = [](const std::string& bytes) { return static_cast<std::uint32_t>(bytes.size()); };
    // stored.bin has size 0 but carries the mark 1, so the extraction must not try to inflate it
    // as a stream. full.bin shows that an ordinary entry after two empty ones is still handled.
    dir.Write("GAME.PRB", MakeProbe({{0x800, size(nothing), 0, 1, "stream.bin", nothing},
                                     {0x1000, 0, 0, 1, "stored.bin"},
                                     {0x1800, size(data), block ? size(plain) : 0, 1, "full.bin", data}},
                                    false, 0x2000));

    kit::StepRunner runner(kProbe, dir.Path(), "GAME.PRB");
    runner.inputs.trailer.processingKind = framing.kind;
    runner.inputs.trailer.compressionMode = framing.mode;
    runner.inputs.trailer.compressionLevel = framing.level;
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    // A step that succeeds has an empty message, so this comparison also prints the step's own
    // text when it fails.
    ASSERT_EQ(runner.ExtractFile().message.str(), "");
    EXPECT_EQ(dir.Read("@GAME.PRB/stream.bin"), "");
    EXPECT_EQ(dir.Read("@GAME.PRB/stored.bin"), "");
    ASSERT_EQ(runner.RebuildFile().message.str(), "");
    // Patches the table inside NEW-GAME.PRB. Without it the listing of that file further down
    // would use the original's starts and sizes.
    ASSERT_EQ(runner.RebuildLba().message.str(), "");

    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    LbaListReader relink;
    ASSERT_TRUE(relink.Open(dir.File("GAME.PRB-relink-LBA.TXT")));
    std::string line, error;
    // Only the two empty entries are looked at here; full.bin is compared after the second
    // extraction.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(relink.NextLine(line));
        LbaListEntry entry;
        ASSERT_TRUE(ParseLbaListLine(line, 5, entry, error)) << error;
        const std::string bytes = rebuilt.substr(entry.startLba, entry.fileSize);
        if (block) {
            EXPECT_EQ(bytes, "") << entry.fileName;
            EXPECT_EQ(entry.fileId, 0u) << entry.fileName;
        } else {
            EXPECT_FALSE(bytes.empty()) << entry.fileName;
            EXPECT_EQ(InflateWithPython(dir, framing, bytes), "") << entry.fileName;
        }
    }

    // Treats the rebuilt file as an archive in its own right, so its own table, and not the relink
    // list, now has to lead to the entries.
    kit::StepRunner again(kProbe, dir.Path(), "NEW-GAME.PRB");
    again.inputs.trailer = runner.inputs.trailer;
    ASSERT_EQ(again.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(again.ExtractFile().message.str(), "");
    EXPECT_EQ(dir.Read("@NEW-GAME.PRB/stream.bin"), "");
    EXPECT_EQ(dir.Read("@NEW-GAME.PRB/stored.bin"), "");
    EXPECT_TRUE(dir.Read("@NEW-GAME.PRB/full.bin") == plain);
}

// Each case is named by kind and mode, as in ZENB_MODE1. The level is not part of the name, so a
// second case with the same kind and mode would clash. The levels include -1, zlib's default, and
// an empty text.
INSTANTIATE_TEST_SUITE_P(Framings, CompressedEntries,
                         ::testing::Values(Framing{"ZENB", "MODE1", "-1"}, Framing{"ZENB", "MODE2", "9"},
                                           Framing{"ZENB", "MODE3", "9"}, Framing{"ZENC", "MODE1", ""},
                                           Framing{"ZENC", "MODE2", "-1"}),
                         [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.mode; });

TEST(CompressedEntriesFailures, ABlockThatInflatesBeyondItsListedSizeIsRefused)
{
    kit::ScratchFolder dir;
    const std::string plain = Plain(4000, 9), data = Deflate(plain, true, 9);
    // The entry inflates to 4000 bytes but is listed with 100, so its output cannot fit the listed
    // size.
    dir.Write("GAME.PRB", MakeProbe({{0x800, static_cast<std::uint32_t>(data.size()), 100, 1, "big.bin", data}}));
    kit::StepRunner runner(kProbe, dir.Path(), "GAME.PRB");
    runner.inputs.trailer.processingKind = "ZENC";
    runner.inputs.trailer.compressionMode = "MODE2";
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    EXPECT_EQ(runner.ExtractFile().message.Left(18), "Code 2108-inflate ");
}

TEST(CompressedEntriesFailures, ALevelThatZlibRefusesStopsTheRebuildWithTheInitText)
{
    kit::ScratchFolder dir;
    const std::string plain = Plain(4000, 7), data = Deflate(plain, false, 9);
    dir.Write("GAME.PRB", MakeProbe({{0x800, static_cast<std::uint32_t>(data.size()), 4000, 1, "e0.bin", data}}));
    kit::StepRunner runner(kProbe, dir.Path(), "GAME.PRB");
    runner.inputs.trailer.processingKind = "ZENC";
    runner.inputs.trailer.compressionMode = "MODE1";
    // zlib takes levels from -1 to 9. Inflating needs no level, so listing and extraction succeed
    // and 12 is met only when the rebuild starts to compress.
    runner.inputs.trailer.compressionLevel = "12";
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    EXPECT_EQ(runner.RebuildFile().message, "Code 3005-deflateInit\nFilename: [e0.bin]");
}

// Whichever step and routine fails, the message ends with the entry it
// stopped at, after the routine's own text.
TEST(CompressedEntriesFailures, EveryFailureNamesItsEntry)
{
    const std::string plain = Plain(4000, 5);
    const std::string kBadData = "zlib 1.2.3 : invalid or incomplete deflate data [-3]\n";
    // Each case sets the trailer and one entry's data. With atRebuild the extraction must succeed
    // and the rebuild fail; otherwise the extraction itself must fail. The stream cut to 100 bytes
    // has to give the same text as data that is no stream at all.
    const struct {
        const char* kind;
        const char* mode;
        const char* level;
        std::string data;
        std::uint32_t fileId;
        bool atRebuild;
        std::string text;   // the start of the message
    } cases[] = {
        {"ZENB", "MODE1", "", "this is no zlib stream at all", 0, false, kBadData},
        {"ZENB", "MODE1", "", Deflate(plain, false, 9).substr(0, 100), 0, false, kBadData},
        {"ZENB", "MODE3", "", std::string(40, 'x'), 0, false, "zlib 1.2.3 : invalid header 1 [-10]\n"},
        {"ZENB", "MODE1", "12", Deflate(plain, false, 9), 0, true, "zlib 1.2.3 : invalid compression level [-2]\n"},
        {"ZENB", "MODE9", "", Deflate(plain, false, 9), 0, false,
         "Code 21010e - Error!!! unknown compression mode [MODE9]\n"},
        {"ZENC", "MODE2", "", "garbage that inflates to nothing", 4000, false, "Code 2108-inflate : "},
        {"ZENC", "MODE2", "", "", 4000, false, "Code 2108-inflate : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kit::ScratchFolder dir;
        const auto size = static_cast<std::uint32_t>(c.data.size());
        dir.Write("GAME.PRB", MakeProbe({{0x800, size, c.fileId, 1, "bad.bin", c.data}}, false, 0x1000));
        kit::StepRunner runner(kProbe, dir.Path(), "GAME.PRB");
        runner.inputs.trailer.processingKind = c.kind;
        runner.inputs.trailer.compressionMode = c.mode;
        runner.inputs.trailer.compressionLevel = c.level;
        ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
        std::string message = runner.ExtractFile().message.str();
        if (c.atRebuild) {
            ASSERT_EQ(message, "");
            message = runner.RebuildFile().message.str();
        }
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(message.rfind(c.text, 0), 0u) << message;
        const std::string named = "\nFilename: [bad.bin]";
        // Compares the last 20 characters. A shorter message is compared whole, as the subtraction
        // would otherwise wrap round and substr would throw.
        EXPECT_EQ(message.size() >= named.size() ? message.substr(message.size() - named.size()) : message, named);
    }
}
