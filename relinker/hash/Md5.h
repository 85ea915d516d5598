// MD5 of RFC 1321, with a seed that shifts the four starting words.
// Seed 0 is the standard MD5; the program only ever passes 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct Md5Context {
    std::uint32_t BitCount[2]; // message length in bits: low word, high word
    std::uint32_t State[4];
    std::uint8_t Buffer[64];   // a partial block
    std::uint8_t Digest[16];   // written by Md5Finish
};

void Md5Start(Md5Context& context, std::uint32_t seed);
void Md5Add(Md5Context& context, const void* bytes, std::size_t length);
// Fills context.Digest. The context keeps its final state; start it again
// before reuse.
void Md5Finish(Md5Context& context);

// Hashes a whole file with the given seed into context (Digest is set).
// Returns the number of bytes hashed, 0 for an empty file, and -1 when the
// file cannot be opened or a read fails, so an empty file still has a digest.
std::int64_t Md5File(const char* path, std::uint32_t seed, Md5Context& context);
