// "iso2cso" and "cso2iso": round trips, an independent Python reader and
// writer, the same file for any thread count, and what they report.
#include "ImageTestSupport.h"

#include <FixtureBytes.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using imagetest::FolderFiles;
using imagetest::Python;
using imagetest::PspImage;
using imagetest::Request;

// Converts generated PSP images to CSO and back and checks the results against the original bytes,
// with Python programs as a second implementation on either side. Each test writes its image to a
// scratch folder, passes paths through Request, and then examines the result, the files or what
// the feedback recorded. CsoRoundTrip hands our CSO to the Python reader and CsoFromPython hands
// Python's CSO to our reader, so a mistake shared by our two directions still shows. The other
// tests pin the reported texts, the index flags, output that does not depend on the thread count,
// and an abort that leaves nothing behind.
struct CsoRoundTrip : ::testing::TestWithParam<std::size_t> {};

TEST_P(CsoRoundTrip, GivesTheImageBackByteForByteAndPythonReadsTheCso)
{
    kit::ScratchFolder folder;
    const std::string image = PspImage(GetParam());
    const std::string iso = folder.Write("game.iso", image);
    kit::RecordingFeedback feedback;

    const ConversionResult packed = ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback);
    ASSERT_TRUE(packed.Succeeded()) << (feedback.boxes.empty() ? "" : feedback.boxes[0].first);
    // Rounded up, so a partial block counts: 2048 * 40 + 100 = 82020 bytes, and (82020 + 2047) /
    // 2048 = 41.
    EXPECT_EQ(packed.blockCount, (image.size() + 2047) / 2048);
    EXPECT_EQ(packed.outputLength, folder.Read("game.cso").size());
    // An empty text means the program succeeded. The reader also asserts that the last index entry
    // equals the file's length, so stray bytes after the last block fail here.
    EXPECT_EQ(Python(imagetest::kPythonCsoReader, {folder.File("game.cso"), folder.File("python.iso")}), "");
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both images, over 2 MB
    // each at the longest length.
    EXPECT_TRUE(folder.Read("python.iso") == image);

    const ConversionResult unpacked = ConvertCsoToIso(Request(folder.File("game.cso"), folder.File("back.iso")), feedback);
    // The recorder is shared by both conversions, so back() is the newest box and boxes[0] is
    // still the one from packing.
    ASSERT_TRUE(unpacked.Succeeded()) << feedback.boxes.back().first;
    // The exact length has to survive the padding: 41 whole blocks would be 83968 bytes where the
    // image has 82020.
    EXPECT_EQ(unpacked.outputLength, image.size());
    EXPECT_TRUE(folder.Read("back.iso") == image);
}

// Whole blocks, and images that end inside a block (the partial block is kept).
INSTANTIATE_TEST_SUITE_P(Lengths, CsoRoundTrip,
                         ::testing::Values(2048 * 40, 2048 * 40 + 100, 2048 * 17 + 2047, 2048 * 1100 + 1));

TEST(CsoConversion, ReportsItsTextsProgressAndRatio)
{
    // Seventeen is the smallest number of whole blocks that holds the "PSP" mark, which takes
    // bytes 33342 to 33344.
    kit::ScratchFolder folder;
    // 17 blocks of noise, each stored: the CSO is the header, 18 index
    // entries and the blocks, 24 + 72 + 34816 = 34912 bytes.
    const std::string iso = folder.Write("game.iso", imagetest::NoisePspImage(2048 * 17));
    kit::RecordingFeedback feedback;

    const ConversionResult packed = ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback);
    ASSERT_TRUE(packed.Succeeded());
    EXPECT_EQ(feedback.status, (std::vector<std::string>{"Compression ISO2CSO, please Wait", "Compression iso2cso Done !"}));
    ASSERT_EQ(feedback.boxes.size(), 1u);
    // The box gives the output's file name without its folder.
    EXPECT_EQ(feedback.boxes[0].first, "Conversion iso2cso Done ! =>  game.cso");
    EXPECT_EQ(feedback.boxes[0].second, BoxIcon::Information);
    ASSERT_FALSE(feedback.progress.empty());
    EXPECT_EQ(feedback.progress.back(), 100);
    // Equal neighbours count as sorted, so progress may repeat a value but must not fall.
    EXPECT_TRUE(std::is_sorted(feedback.progress.begin(), feedback.progress.end()));
    EXPECT_EQ(packed.inputLength, 34816u);
    // An assertion, since both ratios below are worked out from this length.
    ASSERT_EQ(packed.outputLength, 34912u);
    // The saving, 100 - 34912 / 34816 x 100 = -0.2757...: negative, rounded.
    EXPECT_EQ(packed.ratio, "-0.28%");

    // A second recorder keeps the texts of the first conversion out of the lists compared below.
    kit::RecordingFeedback back;
    const ConversionResult unpacked = ConvertCsoToIso(Request(folder.File("game.cso"), folder.File("back.iso")), back);
    ASSERT_TRUE(unpacked.Succeeded());
    EXPECT_EQ(back.status, (std::vector<std::string>{"DeCompression CSO2ISO, please Wait", "decompress cso2iso Done !"}));
    EXPECT_EQ(back.boxes.at(0).first, "Conversion cso2iso Done ! =>  back.iso");
    // The CSO's share, 34912 / 34816 x 100 = 100.2757...
    EXPECT_EQ(unpacked.ratio, "100.28%");
}

TEST(CsoConversion, StoresBlocksThatDeflateCannotShrink)
{
    kit::ScratchFolder folder;
    const std::string iso = folder.Write("game.iso", PspImage(2048 * 30));
    kit::RecordingFeedback feedback;
    ASSERT_TRUE(ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback).Succeeded());

    // Blocks go zeros, text, noise: only the noise is stored, right after the text.
    const std::string cso = folder.Read("game.cso");
    // The index follows the 24-byte header with four bytes per block, so entry(2) is read at
    // offset 32. The top bit marks a stored block and the other 31 bits give its position.
    const auto entry = [&](std::size_t block) { return kit::LoadU32LE(cso, 24 + 4 * block); };
    EXPECT_EQ(entry(0) & 0x80000000u, 0u);
    EXPECT_EQ(entry(1) & 0x80000000u, 0u);
    EXPECT_EQ(entry(2) & 0x80000000u, 0x80000000u);
    // A block ends where the next one starts. The index shift is 0 here, so the difference is in
    // bytes, and a stored block takes exactly 2048 of them.
    EXPECT_EQ((entry(3) & 0x7FFFFFFFu) - (entry(2) & 0x7FFFFFFFu), 2048u);
}

TEST(CsoConversion, WritesTheSameFileForOneThreadAndForEight)
{
    kit::ScratchFolder folder;
    // Several batches, so that workers overtake one another.
    const std::string iso = folder.Write("game.iso", PspImage(2048 * 3500 + 777));
    // Level -1 is zlib's own default. From the second level on, both outputs already exist and are
    // replaced.
    for (const int level : {9, 1, -1}) {
        kit::RecordingFeedback feedback;
        ASSERT_TRUE(ConvertIsoToCso(Request(iso, folder.File("one.cso"), 1, level), feedback).Succeeded());
        ASSERT_TRUE(ConvertIsoToCso(Request(iso, folder.File("eight.cso"), 8, level), feedback).Succeeded());
        EXPECT_TRUE(folder.Read("one.cso") == folder.Read("eight.cso")) << "level " << level;
    }
}

// Blocks equal to earlier ones take the earlier block's bytes instead of
// being deflated again: the file must be the one deflating every block gives.
TEST(CsoConversion, RepeatedBlocksGiveTheFileThatDeflatingEachBlockGives)
{
    kit::ScratchFolder folder;
    constexpr std::size_t kBlock = 2048;
    std::string image = PspImage(kBlock * 1200);
    // Reads the image as it is at the time of the call. Blocks 1 and 2 are never replaced below,
    // so their copies hold the original text and noise.
    const auto block = [&](std::size_t index) { return image.substr(index * kBlock, kBlock); };
    const std::string halfText = block(1).substr(0, kBlock / 2) + std::string(kBlock / 2, '\0');
    // Block 5 was noise of its own (5 % 3 = 2). As a copy of block 2 it must again be stored, flag
    // included.
    image.replace(5 * kBlock, kBlock, block(2));    // stored noise, same batch
    image.replace(1100 * kBlock, kBlock, block(2)); // stored noise, a later batch
    image.replace(1101 * kBlock, kBlock, block(1)); // text, a later batch
    image.replace(1102 * kBlock, kBlock, block(1)); // and right after
    image.replace(7 * kBlock, kBlock, halfText);
    // The image now ends 1024 bytes into block 1200. Padded with zeros to 2048, that block equals
    // block 7, so a match can also come from padding.
    image += halfText.substr(0, kBlock / 2);        // a last partial block, equal once padded
    const std::string iso = folder.Write("game.iso", image);
    // The writer deflates every block by itself at level 9, the level Request uses by default. Its
    // arguments are block size, index shift, the header size field and the treatment of the tail,
    // chosen to match what our writer produces.
    ASSERT_EQ(Python(imagetest::kPythonCsoWriter, {iso, folder.File("python.cso"), "2048", "0", "0", "pad"}), "");

    for (const unsigned threads : {1u, 8u}) {
        kit::RecordingFeedback feedback;
        ASSERT_TRUE(ConvertIsoToCso(Request(iso, folder.File("game.cso"), threads), feedback).Succeeded());
        EXPECT_TRUE(folder.Read("game.cso") == folder.Read("python.cso")) << threads << " threads";
    }
}

// One layout for the Python writer. The numbers that go to it are kept as text because they are
// passed as command line arguments.
struct PythonCso {
    const char* name;
    const char* blockSize;
    const char* shift;
    const char* headerSize;
    const char* tail;
    std::size_t imageLength;
    // Differs from imageLength only where the writer drops a partial block: the header still says
    // 82020 bytes, but 40 blocks give 81920.
    std::size_t expectedLength;
};

// GoogleTest finds this by its argument type and shows the name in failures instead of the
// struct's raw bytes.
void PrintTo(const PythonCso& cso, std::ostream* out)
{
    *out << cso.name;
}

struct CsoFromPython : ::testing::TestWithParam<PythonCso> {};

TEST_P(CsoFromPython, IsReadBack)
{
    const PythonCso& cso = GetParam();
    kit::ScratchFolder folder;
    const std::string image = PspImage(cso.imageLength);
    const std::string iso = folder.Write("game.iso", image);
    ASSERT_EQ(Python(imagetest::kPythonCsoWriter,
                     {iso, folder.File("python.cso"), cso.blockSize, cso.shift, cso.headerSize, cso.tail}),
              "");

    kit::RecordingFeedback feedback;
    for (const unsigned threads : {1u, 8u}) {
        const ConversionResult result = ConvertCsoToIso(Request(folder.File("python.cso"), folder.File("back.iso"), threads), feedback);
        ASSERT_TRUE(result.Succeeded()) << (feedback.boxes.empty() ? "" : feedback.boxes.back().first);
        EXPECT_EQ(result.outputLength, cso.expectedLength);
        EXPECT_TRUE(folder.Read("back.iso") == image.substr(0, cso.expectedLength));
    }
}

// An entry holds the block's position shifted right. With shift 11 and 40 blocks the index ends at
// 24 + 4 * 41 = 188, so the first block moves up to 2048 and its entry is 1. Deflated blocks are
// then followed by zeros up to the next multiple of 2048, and the reader has to accept them. Both
// 0 and 24 occur as the header size.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CsoFromPython,
    ::testing::Values(PythonCso{"Plain", "2048", "0", "24", "pad", 2048 * 40, 2048 * 40},
                      PythonCso{"IndexShift2", "2048", "2", "24", "pad", 2048 * 40 + 5, 2048 * 40 + 5},
                      PythonCso{"IndexShift11", "2048", "11", "24", "short", 2048 * 40, 2048 * 40},
                      PythonCso{"Blocks4096ShortTail", "4096", "1", "0", "short", 4096 * 20 + 3000, 4096 * 20 + 3000},
                      PythonCso{"ManyBatches", "2048", "0", "24", "pad", 2048 * 2100 + 9, 2048 * 2100 + 9},
                      // Older files without the partial block: only the whole blocks come back.
                      PythonCso{"PartialBlockDropped", "2048", "0", "24", "drop", 2048 * 40 + 100, 2048 * 40},
                      // Aligned blocks start past where an index with the partial block would end.
                      PythonCso{"PartialBlockDroppedIndexShift11", "2048", "11", "24", "drop", 2048 * 40 + 100,
                                2048 * 40},
                      PythonCso{"PartialBlockDropped4096IndexShift11", "4096", "11", "0", "drop", 4096 * 20 + 3000,
                                4096 * 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsoConversion, StopsWhenAskedAndLeavesNoOutput)
{
    kit::ScratchFolder folder;
    const std::string iso = folder.Write("game.iso", PspImage(2048 * 3500));
    // Makes the input for the second round below. The lambda keeps this run's recorder apart from
    // those of the stopped runs.
    ASSERT_TRUE([&] {
        kit::RecordingFeedback feedback;
        return ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback).Succeeded();
    }());

    for (const bool compressing : {true, false}) {
        kit::RecordingFeedback feedback;
        feedback.abortAfter = 1;
        const ConversionResult result = compressing
            ? ConvertIsoToCso(Request(iso, folder.File("stopped.cso")), feedback)
            : ConvertCsoToIso(Request(folder.File("game.cso"), folder.File("stopped.iso")), feedback);
        EXPECT_EQ(result.outcome, ConversionOutcome::Aborted);
        EXPECT_TRUE(feedback.boxes.empty());
        // The listing covers the whole folder, so a leftover temporary file fails as surely as a
        // partial output.
        EXPECT_EQ(FolderFiles(folder), (std::vector<std::string>{"game.cso", "game.iso"}));
    }
}

} // namespace
