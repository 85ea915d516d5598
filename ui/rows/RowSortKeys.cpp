#include "RowSortKeys.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters compare without case first, as the word order of the desktop the lists came from does.
unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

bool IsDate(std::string_view text)
{
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return false;
    for (int at : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!IsDigit(text[at]))
            return false;
    }
    return true;
}

unsigned TwoOrFourDigits(std::string_view text, std::size_t from, std::size_t count)
{
    unsigned value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
}

// Up to 19 significant digits fit a 64-bit value; longer numbers saturate and are told apart by their digits.
constexpr std::size_t kExactDigits = 19;
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

CellSortKey NumberKey(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && text[first] == '0')
        ++first;
    const std::string_view significant = text.substr(first);
    CellSortKey key;
    key.kind = CellKind::Number;
    if (significant.size() > kExactDigits) {
        key.primary = kSaturated;
        key.text = significant.data();
        key.length = static_cast<std::uint32_t>(std::min<std::size_t>(significant.size(), UINT32_MAX));
        return key;
    }
    for (char c : significant)
        key.primary = key.primary * 10 + static_cast<std::uint64_t>(c - '0');
    return key;
}

// Eight case-folded bytes from offset on, big-end first, 0 past the end.
std::uint64_t FoldedWord(const char* text, std::size_t length, std::size_t offset)
{
    if (offset + 8 <= length) {
        // All eight at once: set 0x20 in every byte that is 'A'..'Z'.
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        const std::uint64_t bytes = LoadBE64(text + offset);
        const std::uint64_t low7 = bytes & (0x7F * kOnes);
        const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
        const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
        const std::uint64_t upper = atLeastA & ~aboveZ & ~bytes & (0x80 * kOnes);
        return bytes | (upper >> 2);
    }
    std::uint64_t word = 0;
    for (std::size_t i = offset; i < offset + 8; ++i)
        word = (word << 8) | (i < length ? Folded(text[i]) : 0u);
    return word;
}

CellSortKey TextKey(std::string_view text)
{
    CellSortKey key;
    key.kind = CellKind::Text;
    key.text = text.data();
    key.length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    key.primary = FoldedWord(key.text, key.length, 0);
    return key;
}

int Sign(long long value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareTexts(const char* a, std::size_t aLength, const char* b, std::size_t bLength)
{
    const std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char fa = Folded(a[i]), fb = Folded(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    // Equal but for case: the lower-case letter first, at the first place they differ.
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    return 0;
}

} // namespace

CellKind KindOfCell(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), IsDigit))
        return CellKind::Number;
    return IsDate(text) ? CellKind::Date : CellKind::Text;
}

CellSortKey MakeCellSortKey(std::string_view text)
{
    switch (KindOfCell(text)) {
    case CellKind::Number:
        return NumberKey(text);
    case CellKind::Date: {
        CellSortKey key;
        key.kind = CellKind::Date;
        key.primary = TwoOrFourDigits(text, 6, 4) * 10000ull + TwoOrFourDigits(text, 3, 2) * 100ull +
                      TwoOrFourDigits(text, 0, 2);
        return key;
    }
    case CellKind::Text:
        break;
    }
    return TextKey(text);
}

int CompareCellSortKeys(const CellSortKey& a, const CellSortKey& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.primary != b.primary)
        return a.primary < b.primary ? -1 : 1;
    switch (a.kind) {
    case CellKind::Number:
        if (a.primary != kSaturated)
            return 0;
        if (a.length != b.length)
            return a.length < b.length ? -1 : 1;
        return Sign(std::memcmp(a.text, b.text, a.length));
    case CellKind::Date:
        return 0;
    case CellKind::Text:
        break;
    }
    return CompareTexts(a.text, a.length, b.text, b.length);
}

int CompareCells(std::string_view a, std::string_view b)
{
    return CompareCellSortKeys(MakeCellSortKey(a), MakeCellSortKey(b));
}

namespace {

using KeyIterator = std::vector<RowSortKey>::iterator;

template <class Compare>
void StableSortRun(KeyIterator begin, KeyIterator end, bool ascending, Compare compare)
{
    const auto less = [&](const RowSortKey& a, const RowSortKey& b) {
        return ascending ? compare(a, b) < 0 : compare(b, a) < 0;
    };
    // Shared beginnings (a folder every name starts with) leave whole windows in order already.
    if (!std::is_sorted(begin, end, less))
        std::stable_sort(begin, end, less);
}

// Function objects, so the sorts inline them.
struct CompareHeads {
    int operator()(const RowSortKey& a, const RowSortKey& b) const
    {
        if (a.key.kind != b.key.kind)
            return a.key.kind < b.key.kind ? -1 : 1;
        return a.key.primary == b.key.primary ? 0 : (a.key.primary < b.key.primary ? -1 : 1);
    }
};

// The current window of the text: its word, then how many of its bytes are real, so that a
// text that ends sorts before a longer one with the same bytes.
struct CompareWindows {
    int operator()(const RowSortKey& a, const RowSortKey& b) const
    {
        if (a.key.primary != b.key.primary)
            return a.key.primary < b.key.primary ? -1 : 1;
        return a.windowBytes == b.windowBytes ? 0 : (a.windowBytes < b.windowBytes ? -1 : 1);
    }
};

struct CompareWholeKeys {
    int operator()(const RowSortKey& a, const RowSortKey& b) const { return CompareCellSortKeys(a.key, b.key); }
};

// Calls run(begin, end) for every stretch of two or more keys that compare equal.
template <class Compare, class Run>
void ForEachTie(KeyIterator begin, KeyIterator end, Compare compare, Run run)
{
    while (begin != end) {
        KeyIterator tieEnd = begin + 1;
        while (tieEnd != end && compare(*begin, *tieEnd) == 0)
            ++tieEnd;
        if (tieEnd - begin > 1)
            run(begin, tieEnd);
        begin = tieEnd;
    }
}

// Texts whose first offset bytes fold alike, ordered by the following bytes, window by window.
void SortTextTies(KeyIterator begin, KeyIterator end, bool ascending)
{
    struct Pending {
        KeyIterator begin, end;
        std::size_t offset;
    };
    std::vector<Pending> pending{{begin, end, 8}};
    while (!pending.empty()) {
        const Pending tie = pending.back();
        pending.pop_back();
        for (KeyIterator at = tie.begin; at != tie.end; ++at) {
            const std::size_t length = at->key.length;
            at->key.primary = FoldedWord(at->key.text, length, tie.offset);
            at->windowBytes = static_cast<std::uint8_t>(length > tie.offset ? std::min<std::size_t>(length - tie.offset, 8) : 0);
        }
        StableSortRun(tie.begin, tie.end, ascending, CompareWindows());
        ForEachTie(tie.begin, tie.end, CompareWindows(), [&](KeyIterator tieBegin, KeyIterator tieEnd) {
            if (tieBegin->windowBytes == 8)
                pending.push_back({tieBegin, tieEnd, tie.offset + 8});
            else // the same text but for case
                StableSortRun(tieBegin, tieEnd, ascending, CompareWholeKeys());
        });
    }
}

} // namespace

void SortRowKeys(std::vector<RowSortKey>& keys, bool ascending)
{
    StableSortRun(keys.begin(), keys.end(), ascending, CompareHeads());
    ForEachTie(keys.begin(), keys.end(), CompareHeads(), [&](KeyIterator begin, KeyIterator end) {
        if (begin->key.kind == CellKind::Text)
            SortTextTies(begin, end, ascending);
        else if (begin->key.kind == CellKind::Number && begin->key.primary == kSaturated)
            StableSortRun(begin, end, ascending, CompareWholeKeys());
    });
}

} // namespace kelvo
