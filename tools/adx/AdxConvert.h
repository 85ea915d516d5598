// Whole-file conversions between ADX and 16-bit PCM WAV. The output is
// written under a temporary name beside it and renamed only when complete.
#pragma once

#include <string>

namespace kelvo::adx {

// False with a message naming what went wrong (the file names are the caller's to add).
bool ConvertAdxToWav(const std::string& adxPath, const std::string& wavPath, std::string& error);
bool ConvertWavToAdx(const std::string& wavPath, const std::string& adxPath, std::string& error);

// The name an output gets when the command line names none: the input's name
// with its extension replaced (or added) in the input's folder.
std::string ReplaceExtension(const std::string& path, const std::string& dotExtension);

} // namespace kelvo::adx
