/*
 * Converts between 32 samples of one channel and one packed frame. Both directions predict a
 * sample from the two before it and express the remainder as a 4-bit multiple of the frame's
 * scale. The encoder tries several scales, rebuilds the samples as the decoder would and keeps the
 * scale with the least squared error. A caller holds one ChannelHistory per channel and passes its
 * frames in stream order, because each call leaves the state the next one starts from.
 */
#include "AdxAdpcm.h"

#include "ByteOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kelvo::adx {

namespace {

// Scales above this lose their meaning in decoders that keep 13 bits.
constexpr int kMaxScale = 0x1FFF;

int Predict(const Coefficients& coefficients, const ChannelHistory& history)
{
    // The coefficients carry 12 fractional bits; the shift drops them and rounds down, for
    // negative sums too.
    return (coefficients.first * history.last + coefficients.second * history.beforeLast) >> 12;
}

int ClampSample(int value)
{
    return std::clamp(value, int{std::numeric_limits<std::int16_t>::min()},
                      int{std::numeric_limits<std::int16_t>::max()});
}

void Push(ChannelHistory& history, int sample)
{
    history.beforeLast = history.last;
    history.last = sample;
}

struct Trial {
    std::array<int, kSamplesPerFrame> codes{};
    ChannelHistory history;
    std::int64_t squaredError = 0;
};

// Quantises the frame with one scale the way the decoder will rebuild it.
Trial TryScale(const std::array<int, kSamplesPerFrame>& input, int scale, const Coefficients& coefficients,
               ChannelHistory history)
{
    Trial trial;
    for (unsigned i = 0; i < kSamplesPerFrame; ++i) {
        const int prediction = Predict(coefficients, history);
        const double exact = static_cast<double>(input[i] - prediction) / scale;
        // With input 160, prediction 100 and scale 11, exact is 5.45, the code 5 and the decoded
        // value 155. The clamp holds the code to what a signed nibble can store.
        const int code = std::clamp(static_cast<int>(std::lround(exact)), -8, 7);
        const int decoded = ClampSample(code * scale + prediction);
        const std::int64_t difference = decoded - input[i];
        trial.squaredError += difference * difference;
        trial.codes[i] = code;
        Push(history, decoded);
    }
    trial.history = history;
    return trial;
}

} // namespace

void DecodeFrame(const std::uint8_t* frame, const Coefficients& coefficients, ChannelHistory& history,
                 std::int16_t* samples)
{
    const int scale = LoadBE16(frame);
    for (unsigned i = 0; i < kSamplesPerFrame; ++i) {
        const std::uint8_t byte = frame[2 + i / 2];
        const int nibble = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
        // Sign-extends the nibble: 0xF becomes -1 and 8 becomes -8, while 0 to 7 stay.
        const int code = nibble >= 8 ? nibble - 16 : nibble;
        const int sample = ClampSample(code * scale + Predict(coefficients, history));
        samples[i] = static_cast<std::int16_t>(sample);
        Push(history, sample);
    }
}

void EncodeFrame(const std::int16_t* samples, unsigned count, const Coefficients& coefficients,
                 ChannelHistory& history, std::uint8_t* frame)
{
    std::array<int, kSamplesPerFrame> input{};
    for (unsigned i = 0; i < count && i < kSamplesPerFrame; ++i)
        input[i] = samples[i];

    // The largest step the predictor misses, measured on the input itself,
    // gives a first scale; a few neighbours often quantise better.
    int peak = 0;
    ChannelHistory open = history;
    for (unsigned i = 0; i < kSamplesPerFrame; ++i) {
        peak = std::max(peak, std::abs(input[i] - Predict(coefficients, open)));
        Push(open, input[i]);
    }
    // Rounds up so that seven steps cover the peak: 100 gives 15, and 7 * 15 is 105. The lower
    // bound of 1 keeps TryScale from dividing by zero on a silent frame.
    const int base = std::clamp((peak + 6) / 7, 1, kMaxScale);
    Trial best = TryScale(input, base, coefficients, history);
    int bestScale = base;
    for (int eighths : {6, 7, 9, 10, 12, 16}) {
        const int scale = std::clamp(base * eighths / 8, 1, kMaxScale);
        // Small bases collapse in the integer division: a base of 1 yields 1 five times, then 2.
        if (scale == bestScale)
            continue;
        Trial trial = TryScale(input, scale, coefficients, history);
        if (trial.squaredError < best.squaredError) {
            best = trial;
            bestScale = scale;
        }
    }

    StoreBE16(frame, static_cast<std::uint16_t>(bestScale));
    for (unsigned i = 0; i < kSamplesPerFrame; i += 2)
        frame[2 + i / 2] = static_cast<std::uint8_t>(((best.codes[i] & 0x0F) << 4) | (best.codes[i + 1] & 0x0F));
    history = best.history;
}

} // namespace kelvo::adx
