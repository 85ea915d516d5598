// Sound fixtures and comparisons shared by the converter tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace adxtest {

// The built converters (adx2wav, wav2adx), ending with '/'.
std::string ConverterFolder();

// A 16-bit PCM WAV of a tone with a little noise on every channel, made in code.
std::string MakeWav(unsigned channels, std::uint32_t sampleRate, std::uint32_t samplesPerChannel);

// The samples of a WAV's data chunk, or of a raw s16le file.
std::vector<std::int16_t> WavSamples(const std::string& wavBytes);
std::vector<std::int16_t> RawSamples(const std::string& rawBytes);

// Peak signal-to-noise ratio in dB against full scale; large when equal.
double Psnr(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& other);

} // namespace adxtest
