// SHA-512 with the message schedule in vector registers. One 256-bit vector
// step schedules two words of two blocks at once. The schedule runs one pair
// of blocks ahead: while a pair's rounds run (scalar, with BMI's rotates and
// and-not), the next pair's words are scheduled beside them, so the vector
// work spreads evenly over every round.
#include "Sha512Internal.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define SHA512_TARGET __attribute__((target("avx2,bmi,bmi2")))
#define SHA512_INLINE SHA512_TARGET __attribute__((always_inline)) inline

namespace {

template <int N>
SHA512_INLINE __m256i RotateRight(__m256i v)
{
    return _mm256_or_si256(_mm256_srli_epi64(v, N), _mm256_slli_epi64(v, 64 - N));
}

SHA512_INLINE __m256i SmallSigma0(__m256i v)
{
    // A rotation by 8 bits is a byte shuffle.
    const __m256i rotate8 = _mm256_set_epi64x(0x080f0e0d0c0b0a09LL, 0x0007060504030201LL,
                                              0x080f0e0d0c0b0a09LL, 0x0007060504030201LL);
    return _mm256_xor_si256(_mm256_xor_si256(RotateRight<1>(v), _mm256_shuffle_epi8(v, rotate8)),
                            _mm256_srli_epi64(v, 7));
}

SHA512_INLINE __m256i SmallSigma1(__m256i v)
{
    return _mm256_xor_si256(_mm256_xor_si256(RotateRight<19>(v), RotateRight<61>(v)), _mm256_srli_epi64(v, 6));
}

// Schedule words plus round constants of a pair of blocks: rounds 2p and
// 2p+1 of the first block at [4p], [4p+1], of the second at [4p+2], [4p+3].
struct WordTable {
    alignas(32) std::uint64_t wk[160];
};

// x is a ring of eight vectors holding the last sixteen schedule words of
// both blocks (two words of each per vector, the first block in the low
// half). Step i of a group of eight makes the next two words of each block
// in x[i] and stores them plus their constants (from constants + 2i) at
// out + 4i.
SHA512_INLINE void ScheduleStep(__m256i x[8], int i, std::uint64_t* out, const std::uint64_t* constants)
{
    const __m256i w15 = _mm256_alignr_epi8(x[(i + 1) & 7], x[i], 8);
    const __m256i w7 = _mm256_alignr_epi8(x[(i + 5) & 7], x[(i + 4) & 7], 8);
    const __m256i next = _mm256_add_epi64(_mm256_add_epi64(x[i], SmallSigma0(w15)),
                                          _mm256_add_epi64(w7, SmallSigma1(x[(i + 7) & 7])));
    x[i] = next;
    const __m256i k = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(constants + 2 * i)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_add_epi64(next, k));
}

// Loads two blocks into x and stores their first sixteen words plus constants.
SHA512_INLINE void LoadPair(__m256i x[8], const std::uint8_t* first, const std::uint8_t* second, WordTable& table)
{
    const __m256i byteSwap = _mm256_set_epi64x(0x08090a0b0c0d0e0fLL, 0x0001020304050607LL,
                                               0x08090a0b0c0d0e0fLL, 0x0001020304050607LL);
    for (int i = 0; i < 8; ++i) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16 * i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + 16 * i));
        x[i] = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), byteSwap);
        const __m256i constants = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(kSha512RoundConstants + 2 * i)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(table.wk + 4 * i), _mm256_add_epi64(x[i], constants));
    }
}

// One round, in assembly so that the variables stay in their registers as
// their names rotate: in C++ the two-operand x86 instructions made the
// compiler copy registers about ten times a round.
// Ch(e, f, g) = (e & f) + (~e & g), the two terms never sharing a bit.
// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is the next
// round's b ^ c: bc comes in holding b ^ c and is used up, ab goes out
// holding a ^ b.
SHA512_INLINE void Round(std::uint64_t a, std::uint64_t b, std::uint64_t& d, std::uint64_t e, std::uint64_t f,
                         std::uint64_t g, std::uint64_t& h, const std::uint64_t& wk, std::uint64_t& bc,
                         std::uint64_t& ab)
{
    std::uint64_t s, t;
    asm("add %[wk], %[h]\n\t"
        "rorx $14, %[e], %[s]\n\t"
        "rorx $18, %[e], %[t]\n\t"
        "xor %[t], %[s]\n\t"
        "andn %[g], %[e], %[t]\n\t"
        "add %[t], %[h]\n\t"
        "rorx $41, %[e], %[t]\n\t"
        "xor %[t], %[s]\n\t"
        "mov %[f], %[t]\n\t"
        "and %[e], %[t]\n\t"
        "add %[t], %[h]\n\t"
        "add %[s], %[h]\n\t"
        "rorx $28, %[a], %[s]\n\t"
        "rorx $34, %[a], %[t]\n\t"
        "add %[h], %[d]\n\t"
        "xor %[t], %[s]\n\t"
        "rorx $39, %[a], %[t]\n\t"
        "mov %[a], %[ab]\n\t"
        "xor %[b], %[ab]\n\t"
        "xor %[t], %[s]\n\t"
        "and %[ab], %[bc]\n\t"
        "xor %[b], %[bc]\n\t"
        "add %[s], %[h]\n\t"
        "add %[bc], %[h]"
        : [d] "+r"(d), [h] "+r"(h), [bc] "+r"(bc), [ab] "=&r"(ab), [s] "=&r"(s), [t] "=&r"(t)
        : [a] "r"(a), [b] "r"(b), [e] "r"(e), [f] "r"(f), [g] "r"(g), [wk] "m"(wk)
        : "cc");
}

// Eight rounds from wk[0], wk[1], wk[4], wk[5], ... (one block's words in a table).
#define SHA512_EIGHT_ROUNDS(wk)                                   \
    do {                                                          \
        Round(a, b, d, e, f, g, h, (wk)[0], bc, ab);          \
        Round(h, a, c, d, e, f, g, (wk)[1], ab, bc);          \
        Round(g, h, b, c, d, e, f, (wk)[4], bc, ab);          \
        Round(f, g, a, b, c, d, e, (wk)[5], ab, bc);          \
        Round(e, f, h, a, b, c, d, (wk)[8], bc, ab);          \
        Round(d, e, g, h, a, b, c, (wk)[9], ab, bc);          \
        Round(c, d, f, g, h, a, b, (wk)[12], bc, ab);         \
        Round(b, c, e, f, g, h, a, (wk)[13], ab, bc);         \
    } while (0)

#define SHA512_LOAD_STATE                                                    \
    std::uint64_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];        \
    std::uint64_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];        \
    std::uint64_t bc = b ^ c, ab = 0

#define SHA512_ADD_STATE                                                     \
    do {                                                                     \
        hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d;              \
        hash[4] += e; hash[5] += f; hash[6] += g; hash[7] += h;              \
    } while (0)

// One block's 80 rounds from its words in now (the table plus 0 for the
// first block, plus 2 for the second), with sixteen schedule steps of the
// next pair beside them (two every eight rounds up to round 64), written
// from out on with the constants from constants on.
// Not inlined, and its loop rolled: with the caller around it the compiler
// ran out of registers, and fully unrolled code no longer fits the
// processor's decoded-instruction cache. The steps write through pointers
// that advance with the loop: working each address out from a step number
// took integer instructions from the rounds, which are what limit the speed.
__attribute__((noinline)) SHA512_TARGET void RoundsScheduling(std::uint64_t hash[8], const std::uint64_t* now,
                                                              __m256i x[8], std::uint64_t* out,
                                                              const std::uint64_t* constants)
{
    SHA512_LOAD_STATE;
    // The end is hidden in memory: with two known turns the compiler
    // unrolled the loop in spite of a pragma, making the code 10 KB, not 6.
    const std::uint64_t* end = now + 128;
    asm("" : "+m"(end));
    do {
        ScheduleStep(x, 0, out, constants);
        SHA512_EIGHT_ROUNDS(now);
        ScheduleStep(x, 1, out, constants);
        ScheduleStep(x, 2, out, constants);
        SHA512_EIGHT_ROUNDS(now + 16);
        ScheduleStep(x, 3, out, constants);
        ScheduleStep(x, 4, out, constants);
        SHA512_EIGHT_ROUNDS(now + 32);
        ScheduleStep(x, 5, out, constants);
        ScheduleStep(x, 6, out, constants);
        SHA512_EIGHT_ROUNDS(now + 48);
        ScheduleStep(x, 7, out, constants);
        now += 64;
        out += 32;
        constants += 16;
    } while (now != end);
    SHA512_EIGHT_ROUNDS(now);
    SHA512_EIGHT_ROUNDS(now + 16);
    SHA512_ADD_STATE;
}

// One block's 80 rounds from its words, with nothing to schedule beside them.
SHA512_TARGET void Rounds(std::uint64_t hash[8], const std::uint64_t* now)
{
    SHA512_LOAD_STATE;
#pragma GCC unroll 1
    for (int part = 0; part < 5; ++part) {
        SHA512_EIGHT_ROUNDS(now + 32 * part);
        SHA512_EIGHT_ROUNDS(now + 32 * part + 16);
    }
    SHA512_ADD_STATE;
}

#undef SHA512_EIGHT_ROUNDS
#undef SHA512_LOAD_STATE
#undef SHA512_ADD_STATE

} // namespace

SHA512_TARGET
void Sha512BlocksAvx2(std::uint64_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;
    WordTable tables[2];
    __m256i x[8];
    // An odd last block rides along as its own partner, whose rounds are skipped.
    LoadPair(x, data, blocks >= 2 ? data + 128 : data, tables[0]);
#pragma GCC unroll 1
    for (int step = 0; step < 32; step += 8) {
        for (int i = 0; i < 8; ++i)
            ScheduleStep(x, i, tables[0].wk + 32 + 4 * step, kSha512RoundConstants + 16 + 2 * step);
    }
    int now = 0;
    for (;;) {
        const std::size_t inPair = blocks >= 2 ? 2 : 1;
        blocks -= inPair;
        data += 128 * inPair;
        const std::uint64_t* words = tables[now].wk;
        if (blocks == 0) {
            Rounds(hash, words);
            if (inPair == 2)
                Rounds(hash, words + 2);
            return;
        }
        // Only the last pair can be a single block, so this one is whole.
        WordTable& next = tables[now ^ 1];
        LoadPair(x, data, blocks >= 2 ? data + 128 : data, next);
#pragma GCC unroll 1
        for (int block = 0; block < 2; ++block)
            RoundsScheduling(hash, words + 2 * block, x, next.wk + 32 + 64 * block,
                             kSha512RoundConstants + 16 + 32 * block);
        now ^= 1;
    }
}

#else

void Sha512BlocksAvx2(std::uint64_t hash[8], const std::uint8_t* data, std::size_t blocks)
{
    Sha512BlocksPortable(hash, data, blocks);
}

#endif
