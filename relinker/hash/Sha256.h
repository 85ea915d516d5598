// SHA-256 of FIPS 180-2.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sha256Context {
    std::uint32_t ByteCount[2]; // message length in bytes: low word, high word
    std::uint32_t Hash[8];
    std::uint8_t Block[64];     // a partial block, as the message bytes stand
};

void Sha256Start(Sha256Context& context);
void Sha256Add(const void* bytes, std::size_t length, Sha256Context& context);
// The context keeps its final state; start it again before reuse.
void Sha256Finish(std::uint8_t out[32], Sha256Context& context);
void Sha256Digest(std::uint8_t out[32], const void* bytes, std::size_t length);
