#include "Md5.h"

#include "BlockFeeder.h"
#include "ByteOrder.h"
#include "HashFileReader.h"

#include <bit>
#include <cstring>

namespace {

// a := b + ((a + f(b, c, d) + x + t) <<< s). G is written as a sum, so only
// its (b & d) half waits for b.
#define MD5_F(a, b, c, d, x, t, s) a = b + std::rotl(a + (d ^ (b & (c ^ d))) + (x) + (t), s)
#define MD5_G(a, b, c, d, x, t, s) a = b + std::rotl(a + (c & ~d) + (x) + (t) + (b & d), s)
#define MD5_H(a, b, c, d, x, t, s) a = b + std::rotl(a + (b ^ c ^ d) + (x) + (t), s)
#define MD5_I(a, b, c, d, x, t, s) a = b + std::rotl(a + (c ^ (b | ~d)) + (x) + (t), s)

inline void Rounds(std::uint32_t state[4], const std::uint32_t x[16])
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    MD5_F(a, b, c, d, x[0], 0xd76aa478u, 7);   MD5_F(d, a, b, c, x[1], 0xe8c7b756u, 12);
    MD5_F(c, d, a, b, x[2], 0x242070dbu, 17);  MD5_F(b, c, d, a, x[3], 0xc1bdceeeu, 22);
    MD5_F(a, b, c, d, x[4], 0xf57c0fafu, 7);   MD5_F(d, a, b, c, x[5], 0x4787c62au, 12);
    MD5_F(c, d, a, b, x[6], 0xa8304613u, 17);  MD5_F(b, c, d, a, x[7], 0xfd469501u, 22);
    MD5_F(a, b, c, d, x[8], 0x698098d8u, 7);   MD5_F(d, a, b, c, x[9], 0x8b44f7afu, 12);
    MD5_F(c, d, a, b, x[10], 0xffff5bb1u, 17); MD5_F(b, c, d, a, x[11], 0x895cd7beu, 22);
    MD5_F(a, b, c, d, x[12], 0x6b901122u, 7);  MD5_F(d, a, b, c, x[13], 0xfd987193u, 12);
    MD5_F(c, d, a, b, x[14], 0xa679438eu, 17); MD5_F(b, c, d, a, x[15], 0x49b40821u, 22);

    MD5_G(a, b, c, d, x[1], 0xf61e2562u, 5);   MD5_G(d, a, b, c, x[6], 0xc040b340u, 9);
    MD5_G(c, d, a, b, x[11], 0x265e5a51u, 14); MD5_G(b, c, d, a, x[0], 0xe9b6c7aau, 20);
    MD5_G(a, b, c, d, x[5], 0xd62f105du, 5);   MD5_G(d, a, b, c, x[10], 0x02441453u, 9);
    MD5_G(c, d, a, b, x[15], 0xd8a1e681u, 14); MD5_G(b, c, d, a, x[4], 0xe7d3fbc8u, 20);
    MD5_G(a, b, c, d, x[9], 0x21e1cde6u, 5);   MD5_G(d, a, b, c, x[14], 0xc33707d6u, 9);
    MD5_G(c, d, a, b, x[3], 0xf4d50d87u, 14);  MD5_G(b, c, d, a, x[8], 0x455a14edu, 20);
    MD5_G(a, b, c, d, x[13], 0xa9e3e905u, 5);  MD5_G(d, a, b, c, x[2], 0xfcefa3f8u, 9);
    MD5_G(c, d, a, b, x[7], 0x676f02d9u, 14);  MD5_G(b, c, d, a, x[12], 0x8d2a4c8au, 20);

    MD5_H(a, b, c, d, x[5], 0xfffa3942u, 4);   MD5_H(d, a, b, c, x[8], 0x8771f681u, 11);
    MD5_H(c, d, a, b, x[11], 0x6d9d6122u, 16); MD5_H(b, c, d, a, x[14], 0xfde5380cu, 23);
    MD5_H(a, b, c, d, x[1], 0xa4beea44u, 4);   MD5_H(d, a, b, c, x[4], 0x4bdecfa9u, 11);
    MD5_H(c, d, a, b, x[7], 0xf6bb4b60u, 16);  MD5_H(b, c, d, a, x[10], 0xbebfbc70u, 23);
    MD5_H(a, b, c, d, x[13], 0x289b7ec6u, 4);  MD5_H(d, a, b, c, x[0], 0xeaa127fau, 11);
    MD5_H(c, d, a, b, x[3], 0xd4ef3085u, 16);  MD5_H(b, c, d, a, x[6], 0x04881d05u, 23);
    MD5_H(a, b, c, d, x[9], 0xd9d4d039u, 4);   MD5_H(d, a, b, c, x[12], 0xe6db99e5u, 11);
    MD5_H(c, d, a, b, x[15], 0x1fa27cf8u, 16); MD5_H(b, c, d, a, x[2], 0xc4ac5665u, 23);

    MD5_I(a, b, c, d, x[0], 0xf4292244u, 6);   MD5_I(d, a, b, c, x[7], 0x432aff97u, 10);
    MD5_I(c, d, a, b, x[14], 0xab9423a7u, 15); MD5_I(b, c, d, a, x[5], 0xfc93a039u, 21);
    MD5_I(a, b, c, d, x[12], 0x655b59c3u, 6);  MD5_I(d, a, b, c, x[3], 0x8f0ccc92u, 10);
    MD5_I(c, d, a, b, x[10], 0xffeff47du, 15); MD5_I(b, c, d, a, x[1], 0x85845dd1u, 21);
    MD5_I(a, b, c, d, x[8], 0x6fa87e4fu, 6);   MD5_I(d, a, b, c, x[15], 0xfe2ce6e0u, 10);
    MD5_I(c, d, a, b, x[6], 0xa3014314u, 15);  MD5_I(b, c, d, a, x[13], 0x4e0811a1u, 21);
    MD5_I(a, b, c, d, x[4], 0xf7537e82u, 6);   MD5_I(d, a, b, c, x[11], 0xbd3af235u, 10);
    MD5_I(c, d, a, b, x[2], 0x2ad7d2bbu, 15);  MD5_I(b, c, d, a, x[9], 0xeb86d391u, 21);

    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

void TransformBlocks(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks)
{
    while (blocks--) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = kelvo::LoadLE32(data + 4 * i);
        Rounds(state, x);
        data += 64;
    }
}

void AddToBitCount(Md5Context& context, std::size_t length)
{
    const std::uint64_t bits = (std::uint64_t{context.BitCount[1]} << 32 | context.BitCount[0]) +
                               (static_cast<std::uint64_t>(length) << 3);
    context.BitCount[0] = static_cast<std::uint32_t>(bits);
    context.BitCount[1] = static_cast<std::uint32_t>(bits >> 32);
}

} // namespace

void Md5Start(Md5Context& context, std::uint32_t seed)
{
    context.BitCount[0] = context.BitCount[1] = 0;
    context.State[0] = 0x67452301u + 11u * seed;
    context.State[1] = 0xEFCDAB89u + 71u * seed;
    context.State[2] = 0x98BADCFEu + 37u * seed;
    context.State[3] = 0x10325476u + 97u * seed;
}

void Md5Add(Md5Context& context, const void* bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    const std::size_t used = (context.BitCount[0] >> 3) & 63;
    AddToBitCount(context, length);

    FeedBlocks(context.Buffer, used, data, length, [&context](const std::uint8_t* blocks, std::size_t blockCount) {
        TransformBlocks(context.State, blocks, blockCount);
    });
}

void Md5Finish(Md5Context& context)
{
    const std::uint32_t bitCount[2] = {context.BitCount[0], context.BitCount[1]};
    std::uint8_t length[8];
    kelvo::StoreLE32(length, bitCount[0]);
    kelvo::StoreLE32(length + 4, bitCount[1]);

    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t used = (bitCount[0] >> 3) & 63;
    Md5Add(context, kPadding, used < 56 ? 56 - used : 120 - used);
    Md5Add(context, length, sizeof length);
    // The padding counted itself; keep the message's own length.
    context.BitCount[0] = bitCount[0];
    context.BitCount[1] = bitCount[1];

    for (int i = 0; i < 4; ++i)
        kelvo::StoreLE32(context.Digest + 4 * i, context.State[i]);
}

std::int64_t Md5File(const char* path, std::uint32_t seed, Md5Context& context)
{
    Md5Start(context, seed);
    std::uint64_t hashed = 0;
    const FileReadStatus status = ReadFileBlocks(
        path, [&context](const std::uint8_t* data, std::size_t length) { Md5Add(context, data, length); },
        &hashed);
    Md5Finish(context);
    if (status != FileReadStatus::Ok)
        return -1;
    return static_cast<std::int64_t>(hashed);
}
