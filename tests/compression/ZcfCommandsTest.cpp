// "zcf2zdf" and "zdf2zcf": each mode both ways, and a failure's two boxes.
#include "ZcfCommands.h"
#include "ZlibTestSupport.h"

#include <RecordingFeedback.h>
#include <ScratchFolder.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

ZcfRequest Request(const std::string& in, const std::string& out, ZcfMode mode, int level = 9)
{
    ZcfRequest request;
    request.inputPath = in;
    request.outputPath = out;
    request.mode = mode;
    request.level = level;
    return request;
}

std::string CaseName(ZcfMode mode, int level)
{
    static const char* const kModes[] = {"Mode1", "Mode2", "Mode3"};
    return kModes[static_cast<int>(mode)] + std::string("Level") + std::to_string(level);
}

struct ZcfRoundTrip : ::testing::TestWithParam<std::tuple<ZcfMode, int>> {};

TEST_P(ZcfRoundTrip, RestoresTheDataAndReportsIt)
{
    const auto& [mode, level] = GetParam();
    kit::ScratchFolder folder;
    const std::string data = zlibtest::MixedBytes(50000);
    const std::string zdf = folder.Write("data.zdf", data);
    Mode3HeaderStore store;

    kit::RecordingFeedback packing;
    const ConversionResult packed = DeflateZdfToZcf(Request(zdf, folder.File("data.zcf"), mode, level), store, packing);
    ASSERT_TRUE(packed.Succeeded()) << (packing.boxes.empty() ? "" : packing.boxes[0].first);
    EXPECT_EQ(packing.status, (std::vector<std::string>{"Compression zdf2zcf, please Wait", "Compression zdf2zcf Done !"}));
    EXPECT_EQ(packing.boxes.at(0).first, "Compression zdf2zcf Done ! =>  data.zcf");
    EXPECT_EQ(packed.inputLength, data.size());
    EXPECT_EQ(packed.outputLength, folder.Read("data.zcf").size());

    kit::RecordingFeedback unpacking;
    const ConversionResult unpacked = InflateZcfToZdf(Request(folder.File("data.zcf"), folder.File("back.zdf"), mode), store, unpacking);
    ASSERT_TRUE(unpacked.Succeeded()) << (unpacking.boxes.empty() ? "" : unpacking.boxes[0].first);
    EXPECT_EQ(unpacking.status, (std::vector<std::string>{"DeCompression ZCF2ZDF, please Wait", "zlib decompress zcf2zdf Done !"}));
    EXPECT_EQ(unpacking.boxes.at(0).first, "zlib decompress zcf2zdf Done ! =>  back.zdf");
    EXPECT_TRUE(folder.Read("back.zdf") == data);
}

INSTANTIATE_TEST_SUITE_P(Modes, ZcfRoundTrip,
                         ::testing::Combine(::testing::Values(ZcfMode::Zlib, ZcfMode::Raw, ZcfMode::Mode3),
                                            ::testing::Values(7, 9)),
                         [](const auto& info) { return CaseName(std::get<0>(info.param), std::get<1>(info.param)); });

// 1050 bytes of noise deflate to one stored block: the data and a 5-byte
// block head, with a 2-byte zlib header and a 4-byte Adler-32 around it in
// Modes 1 and 3, and the 32-byte header before that in Mode 3.
struct ZcfRatio {
    ZcfMode mode;
    std::size_t zcfLength;
    const char* saving; // 100 - zcf / 1050 x 100
    const char* share;  // zcf / 1050 x 100
};

TEST(ZcfCommands, ReportRatiosRoundedToHundredths)
{
    const ZcfRatio kRatios[] = {
        {ZcfMode::Zlib, 1061, "-1.05%", "101.05%"},  // 11 / 1050 x 100 = 1.0476...
        {ZcfMode::Raw, 1055, "-0.48%", "100.48%"},   // 5 / 1050 x 100 = 0.4761...
        {ZcfMode::Mode3, 1093, "-4.10%", "104.10%"}, // 43 / 1050 x 100 = 4.0952...
    };
    kit::ScratchFolder folder;
    const std::string zdf = folder.Write("data.zdf", zlibtest::RandomBytes(1050));
    for (const ZcfRatio& ratio : kRatios) {
        SCOPED_TRACE(CaseName(ratio.mode, 9));
        Mode3HeaderStore store;
        kit::RecordingFeedback feedback;
        const ConversionResult packed =
            DeflateZdfToZcf(Request(zdf, folder.File("data.zcf"), ratio.mode), store, feedback);
        ASSERT_TRUE(packed.Succeeded());
        ASSERT_EQ(packed.outputLength, ratio.zcfLength);
        EXPECT_EQ(packed.ratio, ratio.saving);

        const ConversionResult unpacked =
            InflateZcfToZdf(Request(folder.File("data.zcf"), folder.File("back.zdf"), ratio.mode), store, feedback);
        ASSERT_TRUE(unpacked.Succeeded());
        EXPECT_EQ(unpacked.ratio, ratio.share);
    }
}

TEST(ZcfCommands, ChooseTheFramingByMode)
{
    kit::ScratchFolder folder;
    const std::string zdf = folder.Write("data.zdf", zlibtest::MixedBytes(5000));
    Mode3HeaderStore store;
    kit::RecordingFeedback feedback;
    ASSERT_TRUE(DeflateZdfToZcf(Request(zdf, folder.File("raw.zcf"), ZcfMode::Raw), store, feedback).Succeeded());
    ASSERT_TRUE(DeflateZdfToZcf(Request(zdf, folder.File("zlib.zcf"), ZcfMode::Zlib), store, feedback).Succeeded());
    EXPECT_EQ(folder.Read("zlib.zcf").substr(0, 2), "\x78\xDA");
    EXPECT_NE(folder.Read("raw.zcf").substr(0, 2), "\x78\xDA");
    EXPECT_EQ(folder.Read("raw.zcf").size() + 6, folder.Read("zlib.zcf").size());
}

TEST(ZcfCommands, ShowTheResultTextAfterAFailure)
{
    kit::ScratchFolder folder;
    const std::string zdf = folder.Write("data.zdf", zlibtest::MixedBytes(5000));
    Mode3HeaderStore store;

    // Mode 3 below level 7 writes 78 9C, which its inflating side refuses.
    kit::RecordingFeedback feedback;
    ASSERT_TRUE(DeflateZdfToZcf(Request(zdf, folder.File("data.zcf"), ZcfMode::Mode3, 6), store, feedback).Succeeded());
    kit::RecordingFeedback refused;
    EXPECT_EQ(InflateZcfToZdf(Request(folder.File("data.zcf"), folder.File("back.zdf"), ZcfMode::Mode3), store, refused).outcome,
              ConversionOutcome::Failed);
    EXPECT_EQ(refused.boxes.size(), 1u);
    EXPECT_EQ(refused.boxes.at(0).first, "zlib 1.2.3 : invalid comprssion format 3 [-11]\n");
    EXPECT_FALSE(folder.Exists("back.zdf"));

    // A missing input: the routine's own box, then the result text.
    kit::RecordingFeedback missing;
    EXPECT_FALSE(DeflateZdfToZcf(Request(folder.File("none.zdf"), folder.File("none.zcf"), ZcfMode::Raw), store, missing).Succeeded());
    ASSERT_EQ(missing.boxes.size(), 2u);
    EXPECT_EQ(missing.boxes[0].first, "Code 4011 - Error Opening " + folder.File("none.zdf"));
    EXPECT_EQ(missing.boxes[1].first, "zlib 1.2.3 : error reading source [-7]\n");
}

} // namespace
