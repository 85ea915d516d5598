// "iso2dax" and "dax2iso": round trips, an independent Python reader and
// writer, the same file for any thread count, refusals and abort.
#include "ImageTestSupport.h"

#include <FixtureBytes.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

using imagetest::FolderFiles;
using imagetest::Python;
using imagetest::PspImage;
using imagetest::Request;

// Converts generated PSP images to DAX and back, checks them against Python programs, and feeds
// damaged files to the reader. The path is the same throughout: a file goes into a scratch folder,
// a converter runs on a Request, and the result, the recorded boxes and the folder are compared
// with what is expected. BuildDax and Zlib assemble small files whose header, tables or frames the
// BrokenDax cases then spoil. DAX frames hold 8192 bytes, and offsets and lengths sit in two
// separate tables, which is why several cases differ from their CSO counterparts.
struct DaxRoundTrip : ::testing::TestWithParam<std::size_t> {};

TEST_P(DaxRoundTrip, GivesTheImageBackByteForByteAndPythonReadsTheDax)
{
    kit::ScratchFolder folder;
    const std::string image = PspImage(GetParam());
    const std::string iso = folder.Write("game.iso", image);
    kit::RecordingFeedback feedback;

    const ConversionResult packed = ConvertIsoToDax(Request(iso, folder.File("game.dax")), feedback);
    ASSERT_TRUE(packed.Succeeded()) << (feedback.boxes.empty() ? "" : feedback.boxes[0].first);
    // Rounded up: 8192 * 5 + 1 = 40961 bytes make 6 frames, the last one holding a single byte.
    EXPECT_EQ(packed.blockCount, (image.size() + 8191) / 8192);
    EXPECT_EQ(packed.outputLength, folder.Read("game.dax").size());
    // The reader asserts that the last frame unpacks to just the remaining bytes, so padding it to
    // 8192 as a CSO block is padded would fail. It also wants the first frame right behind the
    // tables.
    EXPECT_EQ(Python(imagetest::kPythonDaxReader, {folder.File("game.dax"), folder.File("python.iso")}), "");
    EXPECT_TRUE(folder.Read("python.iso") == image);

    const ConversionResult unpacked = ConvertDaxToIso(Request(folder.File("game.dax"), folder.File("back.iso")), feedback);
    ASSERT_TRUE(unpacked.Succeeded()) << feedback.boxes.back().first;
    EXPECT_EQ(unpacked.outputLength, image.size());
    EXPECT_TRUE(folder.Read("back.iso") == image);
}

// Whole frames, one byte past a frame (a frame of one byte), several batches.
INSTANTIATE_TEST_SUITE_P(Lengths, DaxRoundTrip, ::testing::Values(8192 * 5, 8192 * 5 + 1, 8192 * 600 + 4000));

TEST(DaxConversion, ReportsItsTextsAndRatio)
{
    // Five is also the smallest number of whole frames that reaches the "PSP" mark, since four end
    // at byte 32768.
    kit::ScratchFolder folder;
    // 5 frames of noise, each one stored deflate block in a zlib stream:
    // 2 + 5 + 8192 + 4 = 8203 bytes. The DAX is the header, the tables and
    // the frames, 32 + 30 + 41015 = 41077 bytes.
    const std::string iso = folder.Write("game.iso", imagetest::NoisePspImage(8192 * 5));
    kit::RecordingFeedback feedback;

    const ConversionResult packed = ConvertIsoToDax(Request(iso, folder.File("game.dax")), feedback);
    ASSERT_TRUE(packed.Succeeded());
    EXPECT_EQ(feedback.status, (std::vector<std::string>{"Compression ISO2DAX, please Wait", "Compression iso2dax Done !"}));
    // at() throws when no box was recorded, and GoogleTest reports that as a failure of this test.
    EXPECT_EQ(feedback.boxes.at(0).first, "Conversion iso2dax Done ! =>  game.dax");
    EXPECT_EQ(feedback.progress.back(), 100);
    // The ratios below hold only for this length, so the test stops here if it differs.
    ASSERT_EQ(packed.outputLength, 41077u);
    // The saving, 100 - 41077 / 40960 x 100 = -0.2856...
    EXPECT_EQ(packed.ratio, "-0.29%");

    kit::RecordingFeedback back;
    const ConversionResult unpacked = ConvertDaxToIso(Request(folder.File("game.dax"), folder.File("back.iso")), back);
    ASSERT_TRUE(unpacked.Succeeded());
    EXPECT_EQ(back.status, (std::vector<std::string>{"Decompressing DAX2ISO, please Wait", "Decompression dax2iso Done !"}));
    EXPECT_EQ(back.boxes.at(0).first, "Conversion dax2iso Done ! =>  back.iso");
    // The DAX's share, 41077 / 40960 x 100 = 100.2856...
    EXPECT_EQ(unpacked.ratio, "100.29%");
}

TEST(DaxConversion, NamesItsOutputAfterTheIsoTitle)
{
    // Spaces and the case of the title are kept. The extension becomes a lower-case .dax, even
    // after .ISO.
    EXPECT_EQ(DaxNameFor("Game Disc.iso"), "Game Disc.dax");
    EXPECT_EQ(DaxNameFor("GAME.ISO"), "GAME.dax");
}

TEST(DaxConversion, WritesTheSameFileForOneThreadAndForEight)
{
    kit::ScratchFolder folder;
    // 901 frames, the last one of 333 bytes, give eight workers enough to finish out of order.
    const std::string iso = folder.Write("game.iso", PspImage(8192 * 900 + 333));
    for (const int level : {9, 1, -1}) {
        kit::RecordingFeedback feedback;
        ASSERT_TRUE(ConvertIsoToDax(Request(iso, folder.File("one.dax"), 1, level), feedback).Succeeded());
        ASSERT_TRUE(ConvertIsoToDax(Request(iso, folder.File("eight.dax"), 8, level), feedback).Succeeded());
        EXPECT_TRUE(folder.Read("one.dax") == folder.Read("eight.dax")) << "level " << level;
    }
}

// Pairs an image length with the order of the frames' data in the file.
struct DaxFromPython : ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {};

TEST_P(DaxFromPython, IsReadBack)
{
    const auto& [length, order] = GetParam();
    kit::ScratchFolder folder;
    const std::string image = PspImage(length);
    const std::string iso = folder.Write("game.iso", image);
    // With "backward" the offsets fall from frame to frame, so a frame's end cannot be taken from
    // the next offset; only the length table gives it.
    ASSERT_EQ(Python(imagetest::kPythonDaxWriter, {iso, folder.File("python.dax"), order}), "");

    kit::RecordingFeedback feedback;
    // Lengths 0 and 5000 are too short to carry the "PSP" mark, so success here also means that
    // this direction does not ask for it. At length 0 the DAX is the 32-byte header alone.
    const ConversionResult result = ConvertDaxToIso(Request(folder.File("python.dax"), folder.File("back.iso"), 8), feedback);
    ASSERT_TRUE(result.Succeeded()) << (feedback.boxes.empty() ? "" : feedback.boxes.back().first);
    EXPECT_TRUE(folder.Read("back.iso") == image);
}

// Images shorter than a frame and of no length at all; frames stored back to front.
INSTANTIATE_TEST_SUITE_P(Layouts, DaxFromPython,
                         ::testing::Combine(::testing::Values(0, 5000, 8192 * 300 + 1),
                                            ::testing::Values("forward", "backward")),
                         [](const auto& info) {
                             // Gives names such as Length5000forward, made of letters and digits
                             // because GoogleTest accepts no spaces or punctuation there.
                             return "Length" + std::to_string(std::get<0>(info.param)) + std::get<1>(info.param);
                         });

// A DAX of the given frames (zlib streams), in order after the tables.
std::string BuildDax(std::uint32_t imageLength, const std::vector<std::string>& frames)
{
    kit::FixtureBytes dax;
    // Written in little-endian order, the magic becomes the letters DAX and a zero byte. With the
    // length and 24 zeros the header takes 32 bytes.
    dax.U32LE(0x00584144u).U32LE(imageLength).Zeros(24);
    // Each frame has a 4-byte offset and a 2-byte length, so a single frame starts at 32 + 6 = 38.
    std::uint32_t position = static_cast<std::uint32_t>(32 + 6 * frames.size());
    for (const std::string& frame : frames) {
        dax.U32LE(position);
        position += static_cast<std::uint32_t>(frame.size());
    }
    // All offsets come before the first length. A length has 16 bits, so a frame must stay below
    // 65536 bytes.
    for (const std::string& frame : frames)
        dax.U16LE(static_cast<std::uint16_t>(frame.size()));
    for (const std::string& frame : frames)
        dax.Raw(frame);
    return dax.Bytes();
}

// Makes a complete zlib stream, with header and checksum, as DAX frames have; CSO blocks are raw
// deflate instead.
std::string Zlib(const std::string& plain)
{
    // The upper limit for this input size, so compress2 cannot run out of room.
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    std::string out(length, '\0');
    // On entry length is the room in the buffer, and on return the size of the stream, which the
    // resize below relies on.
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), 9);
    out.resize(length);
    return out;
}

struct BrokenDax {
    const char* name;
    std::function<std::string()> make;
    // The whole text and not just its start: none of these boxes contains a path.
    const char* box;
};

void PrintTo(const BrokenDax& dax, std::ostream* out)
{
    *out << dax.name;
}

// Three frames have tables that end at 32 + 18 = 50, so TablesCut stops at 40, among the offsets.
// TruncatedFrame loses three of the four checksum bytes while the table keeps the full length.
// NotZlib starts with 0x3333 = 13107, which is not a multiple of 31 as a zlib header must be. The
// last two cases unpack to 8000 and 9000 bytes where 8192 are due.
const BrokenDax kBrokenDaxes[] = {
    {"ShortHeader", [] { return BuildDax(100, {Zlib(std::string(100, 'a'))}).substr(0, 20); }, "Input is not a valid DAX file.\n"},
    {"BadMagic", [] { std::string d = BuildDax(100, {Zlib(std::string(100, 'a'))}); d[0] = 'E'; return d; },
     "Input is not a valid DAX file.\n"},
    {"TablesCut", [] { return BuildDax(8192 * 3, {Zlib(std::string(8192, 'a')), Zlib(std::string(8192, 'b')), Zlib(std::string(8192, 'c'))}).substr(0, 40); },
     "Corrupted input file.\n"},
    {"FrameLongerThan9216",
     [] {
         std::string d = BuildDax(8192, {Zlib(std::string(8192, 'a'))});
         // With one frame, bytes 32 to 35 are its offset and 36 to 37 its length.
         d[36] = '\x01';
         d[37] = '\x24'; // 0x2401 = 9217
         // The added zeros make the file long enough for 9217 bytes from offset 38. Without them
         // the frame would run past the end, and the limit would not be the only thing wrong.
         return d + std::string(9300, '\0');
     },
     "Frame 0 is longer than 9216 bytes: the DAX file is damaged.\n"},
    {"TruncatedFrame", [] { const std::string d = BuildDax(8192, {Zlib(std::string(8192, 'a'))}); return d.substr(0, d.size() - 3); },
     "Input seems to be corrupted.\n"},
    {"NotZlib", [] { return BuildDax(8192, {std::string(50, '\x33')}); }, "Error while decompressing (corrupt input?)\n"},
    {"FrameInflatesShort", [] { return BuildDax(8192 * 2, {Zlib(std::string(8192, 'a')), Zlib(std::string(8000, 'b'))}); },
     "Error while decompressing (corrupt input?)\n"},
    {"FrameInflatesLong", [] { return BuildDax(8192, {Zlib(std::string(9000, 'a'))}); },
     "Error while decompressing (corrupt input?)\n"},
};

struct DaxToIsoRefuses : ::testing::TestWithParam<BrokenDax> {};

TEST_P(DaxToIsoRefuses, WithItsBoxAndNoOutput)
{
    kit::ScratchFolder folder;
    const std::string dax = folder.Write("game.dax", GetParam().make());
    folder.Write("game.iso", "an older image");
    kit::RecordingFeedback feedback;

    const ConversionResult result = ConvertDaxToIso(Request(dax, folder.File("game.iso")), feedback);

    EXPECT_EQ(result.outcome, ConversionOutcome::Failed);
    ASSERT_EQ(feedback.boxes.size(), 1u);
    // Compared in full, so the final line break counts too.
    EXPECT_EQ(feedback.boxes[0].first, GetParam().box);
    EXPECT_EQ(folder.Read("game.iso"), "an older image");
    EXPECT_EQ(FolderFiles(folder), (std::vector<std::string>{"game.dax", "game.iso"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DaxToIsoRefuses, ::testing::ValuesIn(kBrokenDaxes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DaxConversion, RefusesWhatIsoToDaxCannotConvert)
{
    kit::ScratchFolder folder;
    folder.Write("game.dax", "an older dax");
    // Returns the text of the single box. For any other number of boxes it returns that number as
    // text, so the comparison fails with a readable message instead of indexing an empty list.
    const auto refusal = [&](const std::string& iso) {
        kit::RecordingFeedback feedback;
        EXPECT_EQ(ConvertIsoToDax(Request(iso, folder.File("game.dax")), feedback).outcome, ConversionOutcome::Failed);
        EXPECT_EQ(folder.Read("game.dax"), "an older dax");
        return feedback.boxes.size() == 1 ? feedback.boxes[0].first : "boxes: " + std::to_string(feedback.boxes.size());
    };

    EXPECT_EQ(refusal(folder.File("none.iso")), "Code 5101e - Error Opening " + folder.File("none.iso"));
    const std::string other = folder.Write("other.iso", std::string(40000, 'x'));
    EXPECT_EQ(refusal(other), "Code 50 PSP - invalid PSP iso  file header  " + other);
    const std::string huge = folder.Write("huge.iso", PspImage(40000));
    // 2^32 bytes is one more than the 32-bit length field can express. The "PSP" mark in the first
    // 40000 bytes is untouched, so the image passes that check and is refused for its size.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 32), 0);
    EXPECT_EQ(refusal(huge), "The image " + huge + " is 4 GiB or larger, more than a DAX file can hold.\n");
}

TEST(DaxConversion, StopsWhenAskedAndLeavesNoOutput)
{
    kit::ScratchFolder folder;
    const std::string iso = folder.Write("game.iso", PspImage(8192 * 900));
    // Leaves a complete DAX for the unpacking round; the output of a stopped run could not serve
    // as one.
    ASSERT_TRUE([&] {
        kit::RecordingFeedback feedback;
        return ConvertIsoToDax(Request(iso, folder.File("game.dax")), feedback).Succeeded();
    }());

    for (const bool compressing : {true, false}) {
        kit::RecordingFeedback feedback;
        feedback.abortAfter = 1;
        const ConversionResult result = compressing
            ? ConvertIsoToDax(Request(iso, folder.File("stopped.dax")), feedback)
            : ConvertDaxToIso(Request(folder.File("game.dax"), folder.File("stopped.iso")), feedback);
        EXPECT_EQ(result.outcome, ConversionOutcome::Aborted);
        // A stop that was asked for is not an error, so no box appears.
        EXPECT_TRUE(feedback.boxes.empty());
        // Neither stopped.dax nor stopped.iso may exist, nor any temporary file, since the listing
        // takes in the whole folder.
        EXPECT_EQ(FolderFiles(folder), (std::vector<std::string>{"game.dax", "game.iso"}));
    }
}

} // namespace
