#include "Sha1.h"

#include "BlockFeeder.h"
#include "ByteOrder.h"
#include "HashCpuSupport.h"
#include "Sha1Internal.h"

#include <bit>
#include <cstring>

void Sha1BlocksPortable(std::uint32_t hash[5], const std::uint8_t* data, std::size_t blocks)
{
    while (blocks--) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = kelvo::LoadBE32(data + 4 * i);
        std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];

        // The schedule lives in a ring of 16 words.
        auto next = [&w](int t) {
            const std::uint32_t v = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
            w[t & 15] = v;
            return v;
        };
        auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t x) {
            const std::uint32_t t = std::rotl(a, 5) + f + e + k + x;
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        };
#pragma GCC unroll 80
        for (int t = 0; t < 80; ++t) {
            const std::uint32_t x = t < 16 ? w[t] : next(t);
            if (t < 20)
                step(d ^ (b & (c ^ d)), 0x5A827999u, x);
            else if (t < 40)
                step(b ^ c ^ d, 0x6ED9EBA1u, x);
            else if (t < 60)
                step((b & c) | (d & (b | c)), 0x8F1BBCDCu, x);
            else
                step(b ^ c ^ d, 0xCA62C1D6u, x);
        }
        hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d; hash[4] += e;
        data += 64;
    }
}

namespace {

void CompressBlocks(std::uint32_t hash[5], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;
    if (ActiveHashCpuFeatures().sha)
        Sha1BlocksShaNi(hash, data, blocks);
    else
        Sha1BlocksPortable(hash, data, blocks);
}

} // namespace

void Sha1Start(Sha1Context& context)
{
    context.ByteCount[0] = context.ByteCount[1] = 0;
    context.Hash[0] = 0x67452301u;
    context.Hash[1] = 0xEFCDAB89u;
    context.Hash[2] = 0x98BADCFEu;
    context.Hash[3] = 0x10325476u;
    context.Hash[4] = 0xC3D2E1F0u;
}

void Sha1Add(const void* bytes, std::size_t length, Sha1Context& context)
{
    AddToShaContext(context, bytes, length, [&context](const std::uint8_t* blocks, std::size_t blockCount) {
        CompressBlocks(context.Hash, blocks, blockCount);
    });
}

void Sha1Finish(std::uint8_t out[20], Sha1Context& context)
{
    FinishWithBigEndianLength(context.Block, ShaByteCount(context),
                              [&context](const std::uint8_t* blocks, std::size_t blockCount) {
                                  CompressBlocks(context.Hash, blocks, blockCount);
                              });
    for (int i = 0; i < 5; ++i)
        kelvo::StoreBE32(out + 4 * i, context.Hash[i]);
}

void Sha1Digest(std::uint8_t out[20], const void* bytes, std::size_t length)
{
    Sha1Context context;
    Sha1Start(context);
    Sha1Add(bytes, length, context);
    Sha1Finish(out, context);
}
