// SHA-1 of FIPS 180-2.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sha1Context {
    std::uint32_t ByteCount[2]; // message length in bytes: low word, high word
    std::uint32_t Hash[5];
    std::uint8_t Block[64];     // a partial block, as the message bytes stand
};

void Sha1Start(Sha1Context& context);
void Sha1Add(const void* bytes, std::size_t length, Sha1Context& context);
// The context keeps its final state; start it again before reuse.
void Sha1Finish(std::uint8_t out[20], Sha1Context& context);
void Sha1Digest(std::uint8_t out[20], const void* bytes, std::size_t length);
