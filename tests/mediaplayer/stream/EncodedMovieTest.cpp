// Movies around a real MPEG-2 video stream that ffmpeg encodes: the
// extracted stream is that stream, byte for byte, and ffprobe reads it.
#include "VideoStreamExtraction.h"

#include "OutsideTools.h"
#include "ProgramStreamBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

using namespace moviefixture;

namespace {

class EncodedMovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasProgram("ffmpeg") || !HasProgram("ffprobe"))
            GTEST_SKIP() << "ffmpeg and ffprobe make and read the test movies; install the ffmpeg package";
        ASSERT_TRUE(EncodeTestPattern(dir.File("source.m2v"), 320, 240));
        stream = dir.Read("source.m2v");
        ASSERT_GT(stream.size(), 4u * 2048u) << "the stream should fill several packs";
    }

    kit::ScratchFolder dir;
    std::string stream;
};

TEST_F(EncodedMovieTest, PmfGivesTheVideoStreamByteForByte)
{
    const std::string movie = dir.Write("intro.pmf", PmfFile(PacksAround(stream)));

    const StreamExtractionResult result = ExtractPmfVideoStream(movie, dir.File("dump.stream"));

    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_TRUE(dir.Read("dump.stream") == stream);
    EXPECT_EQ(ProbeVideoCodec(dir.File("dump.stream")), "mpeg2video");
}

TEST_F(EncodedMovieTest, PssGivesTheVideoStreamByteForByte)
{
    const std::string movie = dir.Write("intro.pss", PssFile(PacksAround(stream)));
    // The fixture is a program stream an outside demuxer accepts too.
    EXPECT_EQ(ProbeVideoCodec(movie), "mpeg2video");

    const StreamExtractionResult result = ExtractPssVideoStream(movie, PssStreamPath(dir.Path(), "intro.pss"));

    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_TRUE(dir.Read("intro.pss.m2v") == stream);
    EXPECT_EQ(ProbeVideoCodec(dir.File("intro.pss.m2v")), "mpeg2video");
}

} // namespace
