/*
 * Pins down the player's display texts, number conversions and button table by passing literal
 * values to free functions and comparing exact results. No test shares state with another, so they
 * can run in any order. Expected strings are compared in full except for the long file filter,
 * where the start and the end of the list are enough.
 */
#include "MediaPlayerTexts.h"
#include "PlayerButtonStates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::tm At(int day, int month, int year, int hour, int minute, int second)
{
    // tm counts months from 0 and years from 1900, so 7 March 2026 is stored as tm_mon 2 and
    // tm_year 126. Fields not set here stay zero.
    std::tm when{};
    when.tm_mday = day;
    when.tm_mon = month - 1;
    when.tm_year = year - 1900;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(MediaPlayerTextsTest, ExtensionsChooseTheRoadInAnyCase)
{
    // The Other rows hold the near misses: a name without a dot, an earlier extension that is not
    // the last one, and a longer extension that merely begins with "pss".
    const struct {
        const char* name;
        MediaKind kind;
    } cases[] = {
        {"intro.pmf", MediaKind::PspMovie}, {"INTRO.PMF", MediaKind::PspMovie}, {"a.b.Pmf", MediaKind::PspMovie},
        {"intro.pss", MediaKind::Ps2Movie}, {"Intro.Pss", MediaKind::Ps2Movie}, {"clip.avi", MediaKind::Other},
        {"pmf", MediaKind::Other},          {"movie.pmf.avi", MediaKind::Other}, {"x.pssx", MediaKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyMedia(c.name), c.kind) << c.name;
}

TEST(MediaPlayerTextsTest, TitleAndFilter)
{
    EXPECT_EQ(PlayerWindowTitle("intro.pss.m2v"), "PSP Media Player - intro.pss.m2v");
    EXPECT_EQ(PlayerWindowTitle("stream.avi"), "PSP Media Player - stream.avi");
    const std::string filter = MediaOpenFilter();
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(filter.rfind("Media Files(all types)|*.pss;*.PSS;*.pmf;*.PMF;*.m2v;", 0), 0u) << filter;
    EXPECT_NE(filter.find(";*.bmp;*.BMP|All files (*.*)|*"), std::string::npos) << filter;
}

TEST(MediaPlayerTextsTest, SnapshotNamesUseTheDateAndA24HourClock)
{
    EXPECT_EQ(SnapshotFileName(At(7, 3, 2026, 9, 5, 2), "jpg"), "Image-07032026090502.jpg");
    // Twelve hours apart on the same day: two files, not one replacing the other.
    EXPECT_EQ(SnapshotFileName(At(7, 3, 2026, 21, 5, 2), "png"), "Image-07032026210502.png");
    EXPECT_EQ(SnapshotFileName(At(31, 12, 1999, 0, 0, 0), "gif"), "Image-31121999000000.gif");
    EXPECT_EQ(SnapshotFolder("/home/u/Pictures"), "/home/u/Pictures/Kelvo/");
    EXPECT_EQ(SnapshotFolder("/home/u/Pictures/"), "/home/u/Pictures/Kelvo/");
}

TEST(MediaPlayerTextsTest, TimeTexts)
{
    // Position and length in one format.
    EXPECT_EQ(TimeText(1.5), "1.500");
    EXPECT_EQ(TimeText(0), "0.000");
    EXPECT_EQ(TimeText(12.04), "12.040");
    EXPECT_EQ(TimeText(1.0 / 3.0), "0.333");
    EXPECT_EQ(TimeText(3.341), "3.341");
    // Fractions are cut, not rounded. Negative and NaN lengths become 0, and 1e12 stops at the
    // largest 32-bit int.
    EXPECT_EQ(WholeSeconds(12.99), 12);
    EXPECT_EQ(WholeSeconds(-1), 0);
    EXPECT_EQ(WholeSeconds(std::nan("")), 0);
    EXPECT_EQ(WholeSeconds(1e12), 2147483647);
}

TEST(MediaPlayerTextsTest, VolumeScale)
{
    // The slider value minus 10000 is the volume, so 2500 gives -7500; positions outside 0 to
    // 10000 are clamped first or last to -10000 and 0.
    EXPECT_EQ(VolumeFromSlider(10000), 0);
    EXPECT_EQ(VolumeFromSlider(0), -10000);
    EXPECT_EQ(VolumeFromSlider(2500), -7500);
    EXPECT_EQ(VolumeFromSlider(20000), 0);
    EXPECT_EQ(VolumeFromSlider(-5), -10000);
    EXPECT_DOUBLE_EQ(LinearVolume(0), 1.0);
    EXPECT_DOUBLE_EQ(LinearVolume(-10000), 0.0);
    // Volumes are hundredths of a decibel: -2000 is -20 dB, and 10^(-20/20) is 0.1. The bottom
    // value -10000 is expected to be exact silence, not the 0.00001 that formula would give.
    EXPECT_NEAR(LinearVolume(-2000), 0.1, 1e-12); // 20 dB down
    EXPECT_NEAR(LinearVolume(-600), 0.501, 1e-3);
}

TEST(PlayerButtonStatesTest, TheStateTable)
{
    const struct {
        PlayerStep step;
        PlayerButtons buttons; // open, play, stop, pause
    } table[] = {
        {PlayerStep::DialogStart, {true, false, false, false}},
        {PlayerStep::Loaded, {false, true, true, false}},
        {PlayerStep::Playing, {false, false, true, true}},
        {PlayerStep::Paused, {false, true, true, false}},
        {PlayerStep::Stopped, {true, false, false, false}},
        {PlayerStep::EndedWithoutLoop, {false, true, true, false}},
    };
    for (const auto& row : table)
        EXPECT_EQ(ButtonsAfter(row.step), row.buttons) << static_cast<int>(row.step);
}

} // namespace
