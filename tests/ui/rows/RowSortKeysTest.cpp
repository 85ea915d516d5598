#include "ui/rows/RowSortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kelvo {
namespace {

struct Ordered {
    const char* lower;
    const char* higher;
};

TEST(RowSortKeys, OrdersEachKindByItsValue)
{
    const std::vector<Ordered> cases = {
        {"9", "10"},
        {"10", "100"},
        {"", "1"},                            // the empty text is the number 0
        {"2147483647", "2147483648"},         // past the signed range
        {"2147483648", "4294967295"},         // ten-digit list values keep their order
        {"0000000009", "0000000010"},
        {"4294967295", "4294967296"},         // and wider numbers too
        {"99999999999999999999", "100000000000000000000"},
        {"31/12/2005", "01/02/2006"},         // year, then month, then day
        {"01/02/2006", "31/01/2007"},
        {"30/01/2007", "31/01/2007"},
        {"abc", "ABD"},                       // letters without case first
        {"abc", "abcd"},
        {"a", "A"},                           // then the lower-case letter first
        {"FILE.bin", "file.BIN0"},
        {"dAta", "data0"},
    };
    for (const Ordered& c : cases) {
        EXPECT_LT(CompareCells(c.lower, c.higher), 0) << c.lower << " < " << c.higher;
        EXPECT_GT(CompareCells(c.higher, c.lower), 0) << c.higher << " > " << c.lower;
    }
}

TEST(RowSortKeys, EqualValuesCompareEqual)
{
    EXPECT_EQ(CompareCells("0000001234", "1234"), 0);
    EXPECT_EQ(CompareCells("", "000"), 0);
    EXPECT_EQ(CompareCells("05/05/2005", "05/05/2005"), 0);
    EXPECT_EQ(CompareCells("Same", "Same"), 0);
    EXPECT_EQ(CompareCells("000123456789012345678901", "123456789012345678901"), 0);
}

TEST(RowSortKeys, TellsTheKinds)
{
    EXPECT_EQ(KindOfCell(""), CellKind::Number);
    EXPECT_EQ(KindOfCell("0042"), CellKind::Number);
    EXPECT_EQ(KindOfCell("31/01/2007"), CellKind::Date);
    EXPECT_EQ(KindOfCell("1/01/2007"), CellKind::Text);
    EXPECT_EQ(KindOfCell("31-01-2007"), CellKind::Text);
    EXPECT_EQ(KindOfCell("31/01/20077"), CellKind::Text);
    EXPECT_EQ(KindOfCell("-1"), CellKind::Text);
    EXPECT_EQ(KindOfCell("0000FFFF"), CellKind::Text);
}

TEST(RowSortKeys, FoldsOnlyAsciiCapitals)
{
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const char folded = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c;
        std::uint64_t expected = 0;
        for (int i = 0; i < 8; ++i)
            expected = expected << 8 | static_cast<unsigned char>(folded);
        const std::string text(9, c); // long enough for the eight-at-once path
        if (KindOfCell(text) == CellKind::Text) {
            EXPECT_EQ(MakeCellSortKey(text).primary, expected) << byte;
        }
    }
}

// A sort needs a strict weak order over whatever a column holds, mixed kinds included.
TEST(RowSortKeys, IsAStrictWeakOrderOverMixedColumns)
{
    const std::vector<std::string> texts = {
        "", "0", "00", "7", "0000FFFF", "10", "4294967295", "31/01/2007", "01/02/2006", "99/99/9999", "abc", "ABC",
        "abd", "-5", "a b", "Zeta", "zeta", "123456789012345678901234", "_x", std::string("a\0b", 3), "\xE9t\xE9",
    };
    const auto less = [](const std::string& a, const std::string& b) { return CompareCells(a, b) < 0; };
    const auto equivalent = [&](const std::string& a, const std::string& b) { return !less(a, b) && !less(b, a); };
    for (const std::string& a : texts) {
        EXPECT_FALSE(less(a, a)) << a;
        for (const std::string& b : texts) {
            EXPECT_EQ(CompareCells(a, b), -CompareCells(b, a)) << a << " / " << b;
            for (const std::string& c : texts) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c)) << a << " ~ " << b << " ~ " << c;
                }
            }
        }
    }
    // Numbers, then dates, then texts.
    EXPECT_LT(CompareCells("4294967295", "01/01/1900"), 0);
    EXPECT_LT(CompareCells("31/12/9999", "-5"), 0);
}

// The window-by-window sort gives exactly the order of a plain stable sort with the comparison.
TEST(RowSortKeys, SortingByWindowsMatchesThePlainSort)
{
    std::mt19937 random(1234);
    const std::vector<std::string> pieces = {"DATA\\SOUND\\", "data\\sound\\", "BANK", "bank", "0", "00", "1", "9",
                                             "A", "a", "x", "", std::string(1, '\0'), ".BIN", "/", "31/01/2007",
                                             "12345678", "ABCDEFGH", "abcdefgh"};
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int count = static_cast<int>(random() % 6);
        for (int piece = 0; piece < count; ++piece)
            text += pieces[random() % pieces.size()];
        texts.push_back(text);
    }
    texts.push_back(std::string(40, 'q'));
    texts.push_back(std::string(40, 'Q'));
    texts.push_back(std::string(40, 'q'));
    texts.push_back("123456789012345678901234567890");
    texts.push_back("000123456789012345678901234567890");

    for (const bool ascending : {true, false}) {
        std::vector<RowSortKey> keys(texts.size());
        for (std::size_t row = 0; row < texts.size(); ++row) {
            keys[row].key = MakeCellSortKey(texts[row]);
            keys[row].row = static_cast<std::uint32_t>(row);
        }
        SortRowKeys(keys, ascending);

        std::vector<std::uint32_t> expected(texts.size());
        for (std::size_t row = 0; row < texts.size(); ++row)
            expected[row] = static_cast<std::uint32_t>(row);
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            return ascending ? CompareCells(texts[a], texts[b]) < 0 : CompareCells(texts[b], texts[a]) < 0;
        });
        std::vector<std::uint32_t> sorted;
        for (const RowSortKey& key : keys)
            sorted.push_back(key.row);
        EXPECT_EQ(sorted, expected) << (ascending ? "ascending" : "descending");
    }
}

} // namespace
} // namespace kelvo
