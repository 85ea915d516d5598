#include "AdxTestSupport.h"

#include "WavFormat.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

namespace adxtest {

std::string ConverterFolder()
{
    return KELVO_CONVERTER_DIR;
}

std::string MakeWav(unsigned channels, std::uint32_t sampleRate, std::uint32_t samplesPerChannel)
{
    const std::uint32_t dataBytes = samplesPerChannel * channels * 2;
    const std::vector<std::uint8_t> header = kelvo::adx::BuildWavHeader(channels, sampleRate, dataBytes);
    std::string bytes(header.begin(), header.end());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-300, 300);
    for (std::uint32_t i = 0; i < samplesPerChannel; ++i) {
        for (unsigned channel = 0; channel < channels; ++channel) {
            const double tone = std::sin(2 * std::numbers::pi * (440.0 + 330.0 * channel) * i / sampleRate);
            const int sample = static_cast<int>(12000 * tone) + noise(random);
            bytes += static_cast<char>(sample & 0xFF);
            bytes += static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    return bytes;
}

std::vector<std::int16_t> RawSamples(const std::string& rawBytes)
{
    std::vector<std::int16_t> samples(rawBytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(rawBytes[2 * i]) |
                                               (static_cast<std::uint8_t>(rawBytes[2 * i + 1]) << 8));
    return samples;
}

std::vector<std::int16_t> WavSamples(const std::string& wavBytes)
{
    const std::size_t data = wavBytes.find("data");
    if (data == std::string::npos || wavBytes.size() < data + 8)
        throw std::runtime_error("no data chunk in the WAV");
    return RawSamples(wavBytes.substr(data + 8));
}

double Psnr(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& other)
{
    if (reference.size() != other.size() || reference.empty())
        return 0.0;
    double squared = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double difference = double(reference[i]) - other[i];
        squared += difference * difference;
    }
    if (squared == 0)
        return 200.0;
    return 10.0 * std::log10(32767.0 * 32767.0 / (squared / reference.size()));
}

} // namespace adxtest
