#include "Sha512.h"

#include "ByteOrder.h"
#include "HashCpuSupport.h"
#include "Sha512Internal.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

inline std::uint64_t Sigma0(std::uint64_t a) { return std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39); }
inline std::uint64_t Sigma1(std::uint64_t e) { return std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41); }
inline std::uint64_t Gamma0(std::uint64_t w) { return std::rotr(w, 1) ^ std::rotr(w, 8) ^ (w >> 7); }
inline std::uint64_t Gamma1(std::uint64_t w) { return std::rotr(w, 19) ^ std::rotr(w, 61) ^ (w >> 6); }

// One round with the eight working variables named in their current roles,
// so no variable is copied: each call site rotates the names instead.
#define SHA512_ROUND(a, b, c, d, e, f, g, h, t)                                                  \
    do {                                                                                         \
        const std::uint64_t t1 = h + Sigma1(e) + (g ^ (e & (f ^ g))) + kSha512RoundConstants[t] + w[(t) & 15]; \
        d += t1;                                                                                 \
        h = t1 + Sigma0(a) + ((a & b) | (c & (a | b)));                                          \
    } while (0)

#define SHA512_SCHEDULE(t) \
    (w[(t) & 15] += Gamma1(w[((t) + 14) & 15]) + w[((t) + 9) & 15] + Gamma0(w[((t) + 1) & 15]))

} // namespace

void Sha512BlocksPortable(std::uint64_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    while (blocks--) {
        std::uint64_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = kelvo::LoadBE64(data + 8 * i);
        std::uint64_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];
        std::uint64_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];

        for (int t = 0; t < 80; t += 8) {
            if (t >= 16) {
#pragma GCC unroll 8
                for (int i = 0; i < 8; ++i)
                    SHA512_SCHEDULE(t + i);
            }
            SHA512_ROUND(a, b, c, d, e, f, g, h, t);
            SHA512_ROUND(h, a, b, c, d, e, f, g, t + 1);
            SHA512_ROUND(g, h, a, b, c, d, e, f, t + 2);
            SHA512_ROUND(f, g, h, a, b, c, d, e, t + 3);
            SHA512_ROUND(e, f, g, h, a, b, c, d, t + 4);
            SHA512_ROUND(d, e, f, g, h, a, b, c, t + 5);
            SHA512_ROUND(c, d, e, f, g, h, a, b, t + 6);
            SHA512_ROUND(b, c, d, e, f, g, h, a, t + 7);
        }
        hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d;
        hash[4] += e; hash[5] += f; hash[6] += g; hash[7] += h;
        data += 128;
    }
}

#undef SHA512_ROUND
#undef SHA512_SCHEDULE

namespace {

void CompressBlocks(std::uint64_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;
    if (ActiveHashCpuFeatures().avx2)
        Sha512BlocksAvx2(hash, data, blocks);
    else
        Sha512BlocksPortable(hash, data, blocks);
}

void AddToByteCount(Sha512Context& context, std::size_t length)
{
    const std::uint64_t low = context.ByteCount[0] + length;
    if (low < context.ByteCount[0])
        ++context.ByteCount[1];
    context.ByteCount[0] = low;
}

} // namespace

void Sha384Start(Sha512Context& context)
{
    static constexpr std::uint64_t kInitial[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                                  0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                                  0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
    context.ByteCount[0] = context.ByteCount[1] = 0;
    std::memcpy(context.Hash, kInitial, sizeof kInitial);
}

void Sha512Start(Sha512Context& context)
{
    static constexpr std::uint64_t kInitial[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                                  0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                                  0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
    context.ByteCount[0] = context.ByteCount[1] = 0;
    std::memcpy(context.Hash, kInitial, sizeof kInitial);
}

void Sha512Compress(Sha512Context& context)
{
    CompressBlocks(context.Hash, context.Block, 1);
}

void Sha512Add(const void* bytes, std::size_t length, Sha512Context& context)
{
    if (length == 0)
        return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    const std::size_t used = context.ByteCount[0] & 127;
    AddToByteCount(context, length);

    if (used > 0) {
        const std::size_t room = 128 - used;
        if (length < room) {
            std::memcpy(context.Block + used, data, length);
            return;
        }
        std::memcpy(context.Block + used, data, room);
        Sha512Compress(context);
        data += room;
        length -= room;
    }
    CompressBlocks(context.Hash, data, length / 128);
    data += length & ~std::size_t{127};
    std::memcpy(context.Block, data, length & 127);
}

void Sha512FinishBytes(std::uint8_t* out, Sha512Context& context, std::size_t n)
{
    std::size_t used = context.ByteCount[0] & 127;
    context.Block[used++] = 0x80;
    if (used > 112) {
        std::memset(context.Block + used, 0, 128 - used);
        Sha512Compress(context);
        used = 0;
    }
    std::memset(context.Block + used, 0, 112 - used);
    // The length in bits as a 128-bit big-endian number.
    kelvo::StoreBE64(context.Block + 112, context.ByteCount[1] << 3 | context.ByteCount[0] >> 61);
    kelvo::StoreBE64(context.Block + 120, context.ByteCount[0] << 3);
    Sha512Compress(context);

    std::uint8_t digest[64];
    for (int i = 0; i < 8; ++i)
        kelvo::StoreBE64(digest + 8 * i, context.Hash[i]);
    std::memcpy(out, digest, std::min<std::size_t>(n, sizeof digest));
}

void Sha384Finish(std::uint8_t out[48], Sha512Context& context)
{
    Sha512FinishBytes(out, context, 48);
}

void Sha512Finish(std::uint8_t out[64], Sha512Context& context)
{
    Sha512FinishBytes(out, context, 64);
}

void Sha384Digest(std::uint8_t out[48], const void* bytes, std::size_t length)
{
    Sha512Context context;
    Sha384Start(context);
    Sha512Add(bytes, length, context);
    Sha384Finish(out, context);
}

void Sha512Digest(std::uint8_t out[64], const void* bytes, std::size_t length)
{
    Sha512Context context;
    Sha512Start(context);
    Sha512Add(bytes, length, context);
    Sha512Finish(out, context);
}
