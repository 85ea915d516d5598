// How the cells of one column order themselves when a list is sorted.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvo {

// Texts of digits only (and the empty text) are numbers, dd/mm/yyyy texts are dates, the rest is text.
// Numbers come before dates and dates before texts, so a column that mixes kinds still has one order.
enum class CellKind : std::uint8_t { Number = 0, Date = 1, Text = 2 };

// Computed once per cell and sort. The text it points into must outlive the key.
struct CellSortKey {
    std::uint64_t primary = 0;  // number value, yyyymmdd, or the first 8 case-folded bytes
    const char* text = nullptr; // the whole text (or a huge number's significant digits)
    std::uint32_t length = 0;
    CellKind kind = CellKind::Number;
};

CellKind KindOfCell(std::string_view text);
CellSortKey MakeCellSortKey(std::string_view text);
// Negative, 0 or positive; a strict weak order over all texts.
int CompareCellSortKeys(const CellSortKey& a, const CellSortKey& b);
int CompareCells(std::string_view a, std::string_view b);

// One row of a sort: its key and where it came from.
struct RowSortKey {
    CellSortKey key;
    std::uint32_t row = 0;
    std::uint8_t windowBytes = 0; // used while sorting
};
// Puts the keys in the order of CompareCellSortKeys (reversed when descending), keeping the given
// order among equal keys. Texts are told apart 8 bytes at a time, held inside the keys, so long
// shared beginnings (paths) cost no pointer chase per comparison.
void SortRowKeys(std::vector<RowSortKey>& keys, bool ascending);

} // namespace kelvo
