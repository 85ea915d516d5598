/*
 * Covers saving one movie frame as a picture, first through the argument vector alone and then
 * through runs of WriteSnapshot. The tests that write files keep them in a ScratchFolder of their
 * own. Where ffmpeg is not on PATH the steps that need it are skipped, while the argument checks
 * and the case of the missing program still run.
 */
#include "SnapshotCommand.h"

#include "OutsideTools.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using moviefixture::HasProgram;

TEST(SnapshotCommandTest, ArgumentVector)
{
    // The path with a space must stay one element of the vector, without quotes, and 1.25 seconds
    // must come out with three decimals.
    const std::vector<std::string> png = SnapshotArguments("/m/a b.avi", 1.25, "/s/Image-1.png", "png");
    const std::vector<std::string> expected = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                               "-ss", "1.250", "-i", "/m/a b.avi", "-frames:v", "1", "-f",
                                               "image2", "-update", "1", "/s/Image-1.png"};
    EXPECT_EQ(png, expected);
    const std::vector<std::string> gif = SnapshotArguments("/m/a.avi", -3, "/s/x.gif", "gif");
    // Index 7 is the value after "-ss"; a negative position is raised to zero.
    EXPECT_EQ(gif[7], "0.000");
    EXPECT_EQ(gif.back(), "/s/x.gif");
    EXPECT_EQ(std::find(gif.begin(), gif.end(), "image2"), gif.end());
}

// Each format in its own file signature.
TEST(SnapshotCommandTest, WritesTheFrameInEveryFormat)
{
    if (!HasProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    kit::ScratchFolder folder;
    const std::string clip = folder.File("clip.m2v");
    ASSERT_TRUE(moviefixture::EncodeTestPattern(clip));

    const struct {
        const char* extension;
        // Leading bytes that identify the format, compared only over their own length. "GIF8"
        // therefore accepts both GIF87a and GIF89a.
        std::string magic;
    } formats[] = {
        {"bmp", "BM"},
        {"jpg", "\xFF\xD8"},
        {"png", "\x89PNG"},
        {"tif", "II*"},
        {"gif", "GIF8"},
    };
    int pumps = 0;
    for (const auto& format : formats) {
        const std::string picture = folder.File(std::string("Image-frame.") + format.extension);
        const SnapshotResult result = WriteSnapshot(clip, 0.5, picture, format.extension, [&] { ++pumps; });
        ASSERT_TRUE(result.succeeded) << format.extension << ": " << result.message;
        EXPECT_EQ(kit::ReadFile(picture).substr(0, format.magic.size()), format.magic) << format.extension;
    }
    EXPECT_GT(pumps, 0);
}

TEST(SnapshotCommandTest, FailuresAreReported)
{
    kit::ScratchFolder folder;
    {
        // PATH names only the scratch folder, so ffmpeg is not found even on a machine that has
        // it. The inner block ends the override before HasProgram searches the usual PATH again.
        moviefixture::PathOverride noTools(folder.Path());
        const SnapshotResult result = WriteSnapshot(folder.File("none.avi"), 0, folder.File("a.png"), "png", {});
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.message.find("ffmpeg package"), std::string::npos) << result.message;
    }
    if (!HasProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    const std::string notMedia = folder.Write("text.avi", "not a movie at all");
    const SnapshotResult result = WriteSnapshot(notMedia, 0, folder.File("b.png"), "png", {});
    EXPECT_FALSE(result.succeeded);
    EXPECT_NE(result.message.find("text.avi"), std::string::npos) << result.message;
    // A failed run must not leave a picture behind that could pass for a snapshot.
    EXPECT_FALSE(folder.Exists("b.png"));
}

} // namespace
