// The player's GUI-free decisions: which road a chosen file takes, the names
// and texts the dialog shows, the snapshot file name and the volume scale.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

// A PSP movie is converted first, a PS2 movie reduced to its video stream;
// every other file goes to the player as it is.
enum class MediaKind { PspMovie, Ps2Movie, Other };

// By the extension, in any case: "a.PMF" and "b.Pss" are movies.
MediaKind ClassifyMedia(std::string_view fileName);

// "PSP Media Player - <media name>".
std::string PlayerWindowTitle(std::string_view mediaName);

// The open dialog's filter in wx form. File dialogs on Linux match
// patterns case-sensitively, so each extension is offered in both cases.
std::string MediaOpenFilter();

// The snapshot picture formats, in the list's order; the index is the
// format number.
inline constexpr std::array<std::string_view, 5> kSnapshotFormats = {"bmp", "jpg", "png", "tif", "gif"};
inline constexpr int kDefaultSnapshotFormat = 1;

// "<picturesFolder>/Kelvo/"; picturesFolder may end with '/' or not.
std::string SnapshotFolder(std::string_view picturesFolder);

// "Image-<ddMMyyyy><HHmmss>.<extension>". The hours run 0 to 23: with a
// 12-hour clock a morning and an evening snapshot would share a name and the
// later one would replace the earlier.
std::string SnapshotFileName(const std::tm& localTime, std::string_view extension);

// The position and the length edits, in one format side by side: seconds
// with milliseconds, "3.341" beside "2.960".
std::string TimeText(double seconds);

// Seconds as a slider value: truncated, never negative.
int WholeSeconds(double seconds);

// The volume slider runs 0 to 10000; the player takes hundredths of a
// decibel from -10000 (silent) to 0 (full).
inline constexpr int kVolumeSliderMax = 10000;
int VolumeFromSlider(int sliderPosition);
// Hundredths of a decibel as a linear factor 0..1; -10000 and below is silence.
double LinearVolume(int hundredthsOfDecibel);
