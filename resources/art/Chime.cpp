#include "Chime.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kRate = 22050;

void Put16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Byte by byte: GCC 12 takes a range insert into the still empty vector for an overflow.
void PutTag(std::vector<unsigned char>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

std::vector<unsigned char> EncodeChime(const ChimeDesign& design)
{
    const int perNote = static_cast<int>(design.noteSeconds * kRate);
    std::vector<std::int16_t> samples;
    for (double frequency : design.notes) {
        for (int i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // A bell: a quick attack, an exponential decay and a soft overtone.
            const double envelope = std::min(1.0, t * 200.0) * std::exp(-4.0 * t / design.noteSeconds);
            const double wave = std::sin(2 * M_PI * frequency * t) + 0.3 * std::sin(4 * M_PI * frequency * t);
            samples.push_back(static_cast<std::int16_t>(9000.0 * envelope * wave));
        }
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);          // PCM
    Put16(out, 1);          // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);  // bytes per second
    Put16(out, 2);          // bytes per frame
    Put16(out, 16);         // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t sample : samples)
        Put16(out, static_cast<std::uint16_t>(sample));
    return out;
}
