// One channel's 18-byte ADX frame: a big-endian scale and 32 signed 4-bit
// codes, high nibble first. Each sample is code * scale plus the prediction
// from the two samples before it.
#pragma once

#include "AdxFormat.h"

#include <cstdint>

namespace kelvo::adx {

// The two last decoded samples of a channel; encoder and decoder keep the same.
struct ChannelHistory {
    int last = 0;
    int beforeLast = 0;
};

void DecodeFrame(const std::uint8_t* frame, const Coefficients& coefficients, ChannelHistory& history,
                 std::int16_t* samples);

// Encodes count samples (at most 32; the rest of the frame is silence). The
// history follows what a decoder will reproduce, so errors do not add up.
void EncodeFrame(const std::int16_t* samples, unsigned count, const Coefficients& coefficients,
                 ChannelHistory& history, std::uint8_t* frame);

} // namespace kelvo::adx
