#include "Sha256.h"

#include "BlockFeeder.h"
#include "ByteOrder.h"
#include "HashCpuSupport.h"
#include "Sha256Internal.h"

#include <bit>
#include <cstring>

namespace {

inline std::uint32_t Sigma0(std::uint32_t a) { return std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22); }
inline std::uint32_t Sigma1(std::uint32_t e) { return std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25); }
inline std::uint32_t Gamma0(std::uint32_t w) { return std::rotr(w, 7) ^ std::rotr(w, 18) ^ (w >> 3); }
inline std::uint32_t Gamma1(std::uint32_t w) { return std::rotr(w, 17) ^ std::rotr(w, 19) ^ (w >> 10); }

// One round with the eight working variables named in their current roles,
// so no variable is copied: each call site rotates the names instead.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, t)                                                  \
    do {                                                                                         \
        const std::uint32_t t1 = h + Sigma1(e) + (g ^ (e & (f ^ g))) + kSha256RoundConstants[t] + w[(t) & 15]; \
        d += t1;                                                                                 \
        h = t1 + Sigma0(a) + ((a & b) | (c & (a | b)));                                          \
    } while (0)

#define SHA256_SCHEDULE(t) \
    (w[(t) & 15] += Gamma1(w[((t) + 14) & 15]) + w[((t) + 9) & 15] + Gamma0(w[((t) + 1) & 15]))

} // namespace

void Sha256BlocksPortable(std::uint32_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    while (blocks--) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = kelvo::LoadBE32(data + 4 * i);
        std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];
        std::uint32_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];

        for (int t = 0; t < 64; t += 8) {
            if (t >= 16) {
#pragma GCC unroll 8
                for (int i = 0; i < 8; ++i)
                    SHA256_SCHEDULE(t + i);
            }
            SHA256_ROUND(a, b, c, d, e, f, g, h, t);
            SHA256_ROUND(h, a, b, c, d, e, f, g, t + 1);
            SHA256_ROUND(g, h, a, b, c, d, e, f, t + 2);
            SHA256_ROUND(f, g, h, a, b, c, d, e, t + 3);
            SHA256_ROUND(e, f, g, h, a, b, c, d, t + 4);
            SHA256_ROUND(d, e, f, g, h, a, b, c, t + 5);
            SHA256_ROUND(c, d, e, f, g, h, a, b, t + 6);
            SHA256_ROUND(b, c, d, e, f, g, h, a, t + 7);
        }
        hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d;
        hash[4] += e; hash[5] += f; hash[6] += g; hash[7] += h;
        data += 64;
    }
}

#undef SHA256_ROUND
#undef SHA256_SCHEDULE

namespace {

void CompressBlocks(std::uint32_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;
    if (ActiveHashCpuFeatures().sha)
        Sha256BlocksShaNi(hash, data, blocks);
    else
        Sha256BlocksPortable(hash, data, blocks);
}

} // namespace

void Sha256Start(Sha256Context& context)
{
    static constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    context.ByteCount[0] = context.ByteCount[1] = 0;
    std::memcpy(context.Hash, kInitial, sizeof kInitial);
}

void Sha256Add(const void* bytes, std::size_t length, Sha256Context& context)
{
    AddToShaContext(context, bytes, length, [&context](const std::uint8_t* blocks, std::size_t blockCount) {
        CompressBlocks(context.Hash, blocks, blockCount);
    });
}

void Sha256Finish(std::uint8_t out[32], Sha256Context& context)
{
    FinishWithBigEndianLength(context.Block, ShaByteCount(context),
                              [&context](const std::uint8_t* blocks, std::size_t blockCount) {
                                  CompressBlocks(context.Hash, blocks, blockCount);
                              });
    for (int i = 0; i < 8; ++i)
        kelvo::StoreBE32(out + 4 * i, context.Hash[i]);
}

void Sha256Digest(std::uint8_t out[32], const void* bytes, std::size_t length)
{
    Sha256Context context;
    Sha256Start(context);
    Sha256Add(bytes, length, context);
    Sha256Finish(out, context);
}
