// MD4 of RFC 1320.
#pragma once

#include <cstddef>
#include <cstdint>

struct Md4Context {
    std::uint32_t State[4];    // A, B, C, D
    std::uint32_t BitCount[2]; // message length in bits: low word, high word
    std::uint8_t Buffer[64];   // a partial block
};

void Md4Start(Md4Context& context);
void Md4Add(Md4Context& context, const void* bytes, std::size_t length);
// Writes the digest and zeroes the context; start it again before reuse.
void Md4Finish(std::uint8_t out[16], Md4Context& context);
