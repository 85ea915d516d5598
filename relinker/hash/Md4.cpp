#include "Md4.h"

#include "BlockFeeder.h"
#include "ByteOrder.h"

#include <bit>
#include <cstring>

namespace {

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }

#define MD4_STEP(f, a, b, c, d, x, s) a = std::rotl(a + f(b, c, d) + (x), s)

void TransformBlocks(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    while (blocks--) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = kelvo::LoadLE32(data + 4 * i);
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

#pragma GCC unroll 4
        for (int i = 0; i < 16; i += 4) {
            MD4_STEP(F, a, b, c, d, x[i], 3);
            MD4_STEP(F, d, a, b, c, x[i + 1], 7);
            MD4_STEP(F, c, d, a, b, x[i + 2], 11);
            MD4_STEP(F, b, c, d, a, x[i + 3], 19);
        }
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            MD4_STEP(G, a, b, c, d, x[i] + 0x5A827999u, 3);
            MD4_STEP(G, d, a, b, c, x[i + 4] + 0x5A827999u, 5);
            MD4_STEP(G, c, d, a, b, x[i + 8] + 0x5A827999u, 9);
            MD4_STEP(G, b, c, d, a, x[i + 12] + 0x5A827999u, 13);
        }
        constexpr int kOrder[4] = {0, 2, 1, 3};
#pragma GCC unroll 4
        for (int i : kOrder) {
            MD4_STEP(H, a, b, c, d, x[i] + 0x6ED9EBA1u, 3);
            MD4_STEP(H, d, a, b, c, x[i + 8] + 0x6ED9EBA1u, 9);
            MD4_STEP(H, c, d, a, b, x[i + 4] + 0x6ED9EBA1u, 11);
            MD4_STEP(H, b, c, d, a, x[i + 12] + 0x6ED9EBA1u, 15);
        }

        a += a0; b += b0; c += c0; d += d0;
        data += 64;
    }
    state[0] = a; state[1] = b; state[2] = c; state[3] = d;
}

#undef MD4_STEP

void AddToBitCount(Md4Context& context, std::size_t length)
{
    const std::uint64_t bits = (std::uint64_t{context.BitCount[1]} << 32 | context.BitCount[0]) +
                               (static_cast<std::uint64_t>(length) << 3);
    context.BitCount[0] = static_cast<std::uint32_t>(bits);
    context.BitCount[1] = static_cast<std::uint32_t>(bits >> 32);
}

} // namespace

void Md4Start(Md4Context& context)
{
    context.State[0] = 0x67452301u;
    context.State[1] = 0xEFCDAB89u;
    context.State[2] = 0x98BADCFEu;
    context.State[3] = 0x10325476u;
    context.BitCount[0] = context.BitCount[1] = 0;
}

void Md4Add(Md4Context& context, const void* bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    std::size_t used = (context.BitCount[0] >> 3) & 63;
    AddToBitCount(context, length);

    FeedBlocks(context.Buffer, used, data, length, [&context](const std::uint8_t* blocks, std::size_t blockCount) {
        TransformBlocks(context.State, blocks, blockCount);
    });
}

void Md4Finish(std::uint8_t out[16], Md4Context& context)
{
    std::uint8_t length[8];
    kelvo::StoreLE32(length, context.BitCount[0]);
    kelvo::StoreLE32(length + 4, context.BitCount[1]);

    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t used = (context.BitCount[0] >> 3) & 63;
    Md4Add(context, kPadding, used < 56 ? 56 - used : 120 - used);
    Md4Add(context, length, sizeof length);

    for (int i = 0; i < 4; ++i)
        kelvo::StoreLE32(out + 4 * i, context.State[i]);
    std::memset(&context, 0, sizeof context);
}
