#include "Gost94.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ---- Keys: the transformations A and P of the standard ----
//
// The eight words of U, V and the keys sit in two 128-bit registers each:
// words 0-3 (the 64-bit parts y1, y2) and words 4-7 (y3, y4).

// The constant mixed into U before the third key.
constexpr std::uint32_t kC3[8] = {0xff00ff00, 0xff00ff00, 0x00ff00ff, 0x00ff00ff,
                                  0x00ffff00, 0xff0000ff, 0x000000ff, 0xff00ffff};

#if defined(__SSE2__)

struct Wide {
    __m128i low, high;
};

inline Wide LoadWide(const std::uint32_t w[8])
{
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4))};
}

// A(y4 | y3 | y2 | y1) = (y1 ^ y2) | y4 | y3 | y2, on 64-bit parts.
inline Wide TransformA(Wide y)
{
    const __m128i y1y2 = _mm_xor_si128(y.low, _mm_unpackhi_epi64(y.low, y.low));
    return {_mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(y.low), _mm_castsi128_pd(y.high), 1)),
            _mm_unpacklo_epi64(_mm_unpackhi_epi64(y.high, y.high), y1y2)};
}

// Four words' bytes transposed: byte b of word i becomes byte i of word b.
inline __m128i TransposeBytes(__m128i v)
{
    const __m128i t = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));
    return _mm_unpacklo_epi8(t, _mm_srli_si128(t, 8));
}

// P moves byte 8i + k to byte i + 4k (i = 0..3, k = 0..7): key word k takes
// byte k mod 4 of the words k div 4, +2, +4 and +6.
inline void TransformP(Wide w, std::uint32_t key[8])
{
    const __m128 low = _mm_castsi128_ps(w.low), high = _mm_castsi128_ps(w.high);
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(key), TransposeBytes(even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(key + 4), TransposeBytes(odd));
}

void MakeKeys(const std::uint32_t hash[8], const std::uint32_t m[8], std::uint32_t keys[4][8])
{
    Wide u = LoadWide(hash), v = LoadWide(m);
    const Wide c3 = LoadWide(kC3);
    for (int j = 0; j < 4; ++j) {
        if (j > 0) {
            u = TransformA(u);
            if (j == 2)
                u = {_mm_xor_si128(u.low, c3.low), _mm_xor_si128(u.high, c3.high)};
            v = TransformA(TransformA(v));
        }
        TransformP({_mm_xor_si128(u.low, v.low), _mm_xor_si128(u.high, v.high)}, keys[j]);
    }
}

#else

inline void TransformA(std::uint32_t y[8])
{
    const std::uint32_t low = y[0] ^ y[2];
    const std::uint32_t high = y[1] ^ y[3];
    y[0] = y[2]; y[1] = y[3];
    y[2] = y[4]; y[3] = y[5];
    y[4] = y[6]; y[5] = y[7];
    y[6] = low;  y[7] = high;
}

inline void TransformP(const std::uint32_t w[8], std::uint32_t key[8])
{
    for (int k = 0; k < 8; ++k) {
        const int shift = 8 * (k & 3);
        const int word = k >> 2;
        key[k] = ((w[word] >> shift) & 0xFF) | ((w[word + 2] >> shift) & 0xFF) << 8 |
                 ((w[word + 4] >> shift) & 0xFF) << 16 | ((w[word + 6] >> shift) & 0xFF) << 24;
    }
}

void MakeKeys(const std::uint32_t hash[8], const std::uint32_t m[8], std::uint32_t keys[4][8])
{
    std::uint32_t u[8], v[8], w[8];
    std::memcpy(u, hash, sizeof u);
    std::memcpy(v, m, sizeof v);
    for (int j = 0; j < 4; ++j) {
        if (j > 0) {
            TransformA(u);
            if (j == 2)
                for (int i = 0; i < 8; ++i)
                    u[i] ^= kC3[i];
            TransformA(v);
            TransformA(v);
        }
        for (int i = 0; i < 8; ++i)
            w[i] = u[i] ^ v[i];
        TransformP(w, keys[j]);
    }
}

#endif

// ---- Encryption: GOST 28147-89 over the four 64-bit parts of Hash ----

inline std::uint32_t RoundFunction(std::uint32_t x)
{
    return kGostTables.T1[x & 0xFF] ^ kGostTables.T2[(x >> 8) & 0xFF] ^
           kGostTables.T3[(x >> 16) & 0xFF] ^ kGostTables.T4[x >> 24];
}

// The four encryptions are independent; running them in lockstep lets the
// processor overlap their table lookups.
struct FourBlocks {
    std::uint32_t a[4]; // low words (N1)
    std::uint32_t b[4]; // high words (N2)
};

inline void RoundPair(FourBlocks& s, const std::uint32_t keys[4][8], int first, int second)
{
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        s.b[i] ^= RoundFunction(s.a[i] + keys[i][first]);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        s.a[i] ^= RoundFunction(s.b[i] + keys[i][second]);
}

void EncryptParts(const std::uint32_t keys[4][8], const std::uint32_t hash[8], std::uint32_t out[8])
{
    FourBlocks s;
    for (int i = 0; i < 4; ++i) {
        s.a[i] = hash[2 * i];
        s.b[i] = hash[2 * i + 1];
    }
    // 24 rounds take the key words first to last three times, 8 last to first.
#pragma GCC unroll 3
    for (int pass = 0; pass < 3; ++pass) {
        RoundPair(s, keys, 0, 1);
        RoundPair(s, keys, 2, 3);
        RoundPair(s, keys, 4, 5);
        RoundPair(s, keys, 6, 7);
    }
    RoundPair(s, keys, 7, 6);
    RoundPair(s, keys, 5, 4);
    RoundPair(s, keys, 3, 2);
    RoundPair(s, keys, 1, 0);
    // The last round does not swap the halves.
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = s.b[i];
        out[2 * i + 1] = s.a[i];
    }
}

// ---- Mixing: Hash := psi^61(Hash ^ psi(M ^ psi^12(S))) ----
//
// psi shifts sixteen 16-bit words down by one and puts y1^y2^y3^y4^y13^y16
// on top. It is linear, so a power of it makes each output word the XOR of
// fixed input words; the masks are worked out at compile time and each
// power costs one pass of XORs instead of many single steps.

using WordMasks = std::array<std::uint16_t, 16>;

constexpr WordMasks PsiPower(int n)
{
    WordMasks rows{};
    for (int o = 0; o < 16; ++o)
        rows[o] = static_cast<std::uint16_t>(1u << o);
    for (int step = 0; step < n; ++step) {
        const std::uint16_t top = rows[0] ^ rows[1] ^ rows[2] ^ rows[3] ^ rows[12] ^ rows[15];
        for (int o = 0; o < 15; ++o)
            rows[o] = rows[o + 1];
        rows[15] = top;
    }
    return rows;
}

template <int N>
inline constexpr WordMasks kPsi = PsiPower(N);

template <int N, std::size_t Out, std::size_t... In>
inline std::uint32_t PsiWord(const std::uint32_t* y, std::index_sequence<In...>)
{
    return ((((kPsi<N>[Out] >> In) & 1) ? y[In] : 0u) ^ ...);
}

// y holds one 16-bit word per element (upper bits ignored); so does the result.
template <int N, std::size_t... Out>
inline void ApplyPsi(const std::uint32_t* y, std::uint32_t* out, std::index_sequence<Out...>)
{
    ((out[Out] = PsiWord<N, Out>(y, std::make_index_sequence<16>{})), ...);
}

template <int N>
inline void ApplyPsi(const std::uint32_t* y, std::uint32_t* out)
{
    ApplyPsi<N>(y, out, std::make_index_sequence<16>{});
}

inline void SplitWords(const std::uint32_t w[8], std::uint32_t y[16])
{
    for (int i = 0; i < 8; ++i) {
        y[2 * i] = w[i] & 0xFFFF;
        y[2 * i + 1] = w[i] >> 16;
    }
}

void Mix(std::uint32_t hash[8], const std::uint32_t m[8], const std::uint32_t s[8])
{
    std::uint32_t y[16], t[16];
    SplitWords(s, y);
    ApplyPsi<12>(y, t);
    SplitWords(m, y);
    for (int i = 0; i < 16; ++i)
        y[i] ^= t[i];
    ApplyPsi<1>(y, t);
    SplitWords(hash, y);
    for (int i = 0; i < 16; ++i)
        y[i] ^= t[i];
    ApplyPsi<61>(y, t);
    for (int i = 0; i < 8; ++i)
        hash[i] = (t[2 * i] & 0xFFFF) | t[2 * i + 1] << 16;
}

// Adds a 256-bit number into another, dropping the carry out of the top.
void AddWords(std::uint32_t sum[8], const std::uint32_t add[8])
{
    std::uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        carry += std::uint64_t{sum[i]} + add[i];
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
}

void AddBits(GostContext& context, std::uint32_t bits)
{
    const std::uint64_t count = (std::uint64_t{context.Length[1]} << 32 | context.Length[0]) + bits;
    context.Length[0] = static_cast<std::uint32_t>(count);
    context.Length[1] = static_cast<std::uint32_t>(count >> 32);
}

} // namespace

void GostCompress(std::uint32_t hash[8], const std::uint32_t m[8])
{
    std::uint32_t keys[4][8];
    MakeKeys(hash, m, keys);
    std::uint32_t s[8];
    EncryptParts(keys, hash, s);
    Mix(hash, m, s);
}

void GostClear(GostContext& context)
{
    std::memset(&context, 0, sizeof context);
}

void GostAddBlock(GostContext& context, const std::uint8_t block[32], std::uint32_t bits)
{
    std::uint32_t m[8];
    for (int i = 0; i < 8; ++i)
        m[i] = kelvo::LoadLE32(block + 4 * i);
    AddWords(context.Sum, m);
    GostCompress(context.Hash, m);
    AddBits(context, bits);
}

void GostAdd(GostContext& context, const void* bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    // A full Partial is kept until more input comes, then added first.
    if (context.PartialCount > 0) {
        const std::size_t take = std::min<std::size_t>(32 - context.PartialCount, length);
        std::memcpy(context.Partial + context.PartialCount, data, take);
        context.PartialCount += static_cast<std::uint32_t>(take);
        data += take;
        length -= take;
        if (context.PartialCount < 32 || length == 0)
            return;
        GostAddBlock(context, context.Partial, 256);
        context.PartialCount = 0;
    }
    while (length > 32) {
        GostAddBlock(context, data, 256);
        data += 32;
        length -= 32;
    }
    std::memcpy(context.Partial, data, length);
    context.PartialCount = static_cast<std::uint32_t>(length);
}

void GostFinish(GostContext& context, std::uint8_t out[32])
{
    if (context.PartialCount > 0) {
        const std::uint32_t count = context.PartialCount;
        std::memset(context.Partial + count, 0, 32 - count);
        GostAddBlock(context, context.Partial, 8 * count);
        context.PartialCount = 0;
    }
    GostCompress(context.Hash, context.Length);
    GostCompress(context.Hash, context.Sum);
    for (int i = 0; i < 8; ++i)
        kelvo::StoreLE32(out + 4 * i, context.Hash[i]);
}
