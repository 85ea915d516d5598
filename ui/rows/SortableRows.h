#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <functional>
#include <memory>

namespace kelvo {

// A row's state, and masks of them for CountRows/FindNextRow/FindPrevRow: a row matches a mask
// that is not kRowNone and either holds kRowAll or only flags the row's state holds too.
enum RowStateFlags : int {
    kRowNone = 0, kRowAll = 1, kRowSelected = 2, kRowNotSelected = 4, kRowTicked = 8, kRowNotTicked = 16,
    kRowFocused = 32, kRowNotFocused = 64,
};

constexpr RowStateFlags operator|(RowStateFlags a, RowStateFlags b)
{
    return static_cast<RowStateFlags>(static_cast<int>(a) | static_cast<int>(b));
}

struct ColumnSpec { std::string name; int width = 0; };

// The cells of a report list: one text per column per row, a user value, and the row's
// ticked/selected/focused state. Holds 1,000,000 rows of 11 short columns in well under 200 MB.
// A row index is a long, as the list view's items are, and -1 stands for no row; an index out
// of range reads as an empty row and changes nothing.
class SortableRows {
public:
    // "Name,80;Other,120" (name,width pairs separated by ';'); replaces the columns; false on a malformed spec.
    bool SetColumns(std::string_view spec);
    int ColumnCount() const;
    const ColumnSpec& Column(int column) const;

    std::size_t RowCount() const;
    void Reserve(std::size_t rows);
    // Appends a row; texts beyond the column count are ignored, missing ones are "". Returns its index.
    long AddRow(const std::vector<std::string_view>& texts);
    bool DeleteRow(long row);
    void DeleteAllRows();

    std::string_view CellText(long row, int column) const;   // "" when out of range
    bool SetCellText(long row, int column, std::string_view text); // false when out of range
    std::uint32_t RowValue(long row) const;
    bool SetRowValue(long row, std::uint32_t value);
    int CellImage(long row) const;               // the row's icon index (0 when added, -1 out of range)
    void SetCellImage(long row, int image);

    bool IsTicked(long row) const;
    void SetTicked(long row, bool ticked);
    bool IsSelected(long row) const;
    void SetSelected(long row, bool selected);
    long FocusedRow() const;                     // -1 when none
    void SetFocusedRow(long row);
    // One of each pair: selected or not, ticked or not, focused or not; kRowNone out of range.
    RowStateFlags RowState(long row) const;
    // Applies each flag given (kRowNotFocused only unfocuses this row); false for kRowNone.
    bool SetRowState(long row, RowStateFlags flags);

    std::size_t CountRows(RowStateFlags mask) const;
    long FindNextRow(RowStateFlags mask, long after) const;  // from after+1 (0 when after<0); -1 none
    long FindPrevRow(RowStateFlags mask, long before) const; // from before-1 (last row when before<0); -1 none

    long MoveRow(long row, long to);             // carries texts, value, image, state; returns new index or -1
    long MoveUp(long row, long n);
    long MoveDown(long row, long n);
    long MoveToTop(long row);
    long MoveToBottom(long row);
    bool SwapRows(long a, long b);

    // Digits-only texts as numbers, dd/mm/yyyy as dates, else text; stable; keys computed once per sort.
    void Sort(int column, bool ascending);
    int SortColumn() const;                      // -1 before the first sort
    bool SortAscending() const;

    // Called after any change of rows (count, order, texts, states) so a view can refresh.
    void SetChangeObserver(std::function<void()> observer);

private:
    // A row's cells live packed in one blob of the text store; the record only points at it.
    struct RowRecord {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t value = 0;
        std::int32_t image = 0;
        std::uint8_t state = 0; // kSelectedBit | kTickedBit | kFocusedBit
    };
    static constexpr std::uint8_t kSelectedBit = 1, kTickedBit = 2, kFocusedBit = 4;

    // Blobs are written into large chunks and never straddle two.
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;

        explicit Chunk(std::uint32_t size);
        Chunk(const Chunk& other);
        Chunk& operator=(const Chunk& other);
        Chunk(Chunk&&) noexcept = default;
        Chunk& operator=(Chunk&&) noexcept = default;
    };

    // The watcher belongs to this object, not to its rows: a copy starts unwatched, and rows
    // assigned into a watched object keep its watcher, which then hears of the new rows
    // (declared last, so it is assigned after everything else).
    struct ObserverSlot {
        std::function<void()> call;
        ObserverSlot() = default;
        ObserverSlot(const ObserverSlot&) {}
        ObserverSlot& operator=(const ObserverSlot&)
        {
            if (call)
                call();
            return *this;
        }
    };

    bool IsValid(long row) const;
    // The row's record, or null out of range.
    const RowRecord* Record(long row) const;
    RowRecord* Record(long row);
    const char* BlobOf(const RowRecord& record) const;
    std::string_view CellIn(const RowRecord& record, int column) const;
    std::size_t BlobSize(const RowRecord& record) const;
    void EncodeBlob(const std::vector<std::string_view>& texts);
    void StoreBlob(RowRecord& record, std::string_view blob);
    void CompactIfWasteful();
    void SetStateBit(long row, std::uint8_t bit, bool on);
    void Changed();

    std::vector<ColumnSpec> m_columns;
    std::vector<RowRecord> m_rows;
    std::vector<Chunk> m_chunks;
    std::size_t m_openChunk = SIZE_MAX; // the chunk small blobs go into
    std::string m_scratch;         // the blob being written
    std::size_t m_storedBytes = 0; // bytes handed out in chunks
    std::size_t m_wastedBytes = 0; // of those, bytes no row points at any more
    long m_focusedRow = -1;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    ObserverSlot m_observer;
};

} // namespace kelvo
