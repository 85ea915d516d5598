/*
 * Small helpers that turn file names, times and volume values into the strings and numbers the
 * dialog and the player use. Nothing here keeps state between calls. ClassifyMedia judges a name
 * by what LowerExtension returns, and the two volume functions form a chain from slider position
 * to hundredths of a decibel to linear factor.
 */
#include "MediaPlayerTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// The extensions the open dialog offers first.
constexpr std::array<std::string_view, 13> kMediaExtensions = {"pss", "pmf", "m2v", "avi", "mpg", "mmv", "asf",
                                                               "mov", "mp4", "3gp", "jpg", "gif", "bmp"};

std::string LowerExtension(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A '/' after the last dot means that the dot belongs to a folder: "movies.old/clip" has no
    // extension.
    if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos)
        return {};
    std::string extension(fileName.substr(dot + 1));
    // The unsigned char parameter matters: std::tolower is undefined for a negative char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

} // namespace

MediaKind ClassifyMedia(std::string_view fileName)
{
    const std::string extension = LowerExtension(fileName);
    if (extension == "pmf")
        return MediaKind::PspMovie;
    if (extension == "pss")
        return MediaKind::Ps2Movie;
    return MediaKind::Other;
}

std::string PlayerWindowTitle(std::string_view mediaName)
{
    return "PSP Media Player - " + std::string(mediaName);
}

std::string MediaOpenFilter()
{
    std::string patterns;
    for (std::string_view extension : kMediaExtensions) {
        for (const std::string& form : {std::string(extension), Upper(extension)}) {
            if (!patterns.empty())
                patterns += ';';
            patterns += "*." + form;
        }
    }
    return "Media Files(all types)|" + patterns + "|All files (*.*)|*";
}

std::string SnapshotFolder(std::string_view picturesFolder)
{
    std::string folder(picturesFolder);
    // The empty test comes first because back() on an empty string is undefined.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "Kelvo/";
}

std::string SnapshotFileName(const std::tm& localTime, std::string_view extension)
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d%m%Y%H%M%S", &localTime);
    return "Image-" + std::string(stamp) + "." + std::string(extension);
}

std::string TimeText(double seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

int WholeSeconds(double seconds)
{
    // Written as a negation so that NaN, for which seconds > 0 is false, also gives 0.
    if (!(seconds > 0))
        return 0;
    // Converting a double beyond the range of int is undefined, so it is capped before the cast.
    if (seconds >= 2147483647.0)
        return 2147483647;
    return static_cast<int>(seconds);
}

int VolumeFromSlider(int sliderPosition)
{
    // Position 7500 gives -2500; 12000 is clamped first and gives 0.
    return std::clamp(sliderPosition, 0, kVolumeSliderMax) - kVolumeSliderMax;
}

double LinearVolume(int hundredthsOfDecibel)
{
    // The formula below would still give 0.00001 at -10000, which is not silence.
    if (hundredthsOfDecibel <= -10000)
        return 0.0;
    if (hundredthsOfDecibel >= 0)
        return 1.0;
    // -2000 is -20 dB: 10 to the power of -1, a factor of 0.1.
    return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}
