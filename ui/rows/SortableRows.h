#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <functional>
#include <memory>

namespace kelvo {

// Row states; as masks for CountRows/FindNextRow/FindPrevRow: a row matches when the mask is not 0 and
// either has kRowAll or all of its bits are in the row's state.
enum RowStateBits : int {
    kRowAll = 1, kRowSelected = 2, kRowNotSelected = 4, kRowTicked = 8, kRowNotTicked = 16,
    kRowFocused = 32, kRowNotFocused = 64,
};

struct ColumnSpec { std::string name; int width = 0; };

// The cells of a report list: one text per column per row, a user value, and the row's
// ticked/selected/focused state. Holds 1,000,000 rows of 11 short columns in well under 200 MB.
class SortableRows {
public:
    // "Name,80;Other,120" (name,width pairs separated by ';'); replaces the columns; false on a malformed spec.
    bool SetColumns(std::string_view spec);
    int ColumnCount() const;
    const ColumnSpec& Column(int column) const;

    std::size_t RowCount() const;
    void Reserve(std::size_t rows);
    // Appends a row; texts beyond the column count are ignored, missing ones are "". Returns its index.
    std::size_t AddRow(const std::vector<std::string_view>& texts);
    bool DeleteRow(std::size_t row);
    void DeleteAllRows();

    std::string_view CellText(std::size_t row, int column) const;   // "" when out of range
    bool SetCellText(std::size_t row, int column, std::string_view text); // false when out of range
    std::uint32_t RowValue(std::size_t row) const;
    bool SetRowValue(std::size_t row, std::uint32_t value);
    int CellImage(std::size_t row) const;       // the row's icon index (0 when added)
    void SetCellImage(std::size_t row, int image);

    bool IsTicked(std::size_t row) const;
    void SetTicked(std::size_t row, bool ticked);
    bool IsSelected(std::size_t row) const;
    void SetSelected(std::size_t row, bool selected);
    long FocusedRow() const;                     // -1 when none
    void SetFocusedRow(long row);
    int RowState(std::size_t row) const;         // (sel?2:4)+(ticked?8:16)+(focused?32:64)
    bool SetRowState(std::size_t row, int flags);// 2 select,4 deselect,8 tick,16 untick,32 focus,64 unfocus; false for 0

    std::size_t CountRows(int mask) const;
    long FindNextRow(int mask, long after) const;  // from after+1 (0 when after<0); -1 none
    long FindPrevRow(int mask, long before) const; // from before-1 (last row when before<0); -1 none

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
    const char* BlobOf(const RowRecord& record) const;
    std::string_view CellIn(const RowRecord& record, int column) const;
    std::size_t BlobSize(const RowRecord& record) const;
    void EncodeBlob(const std::vector<std::string_view>& texts);
    void StoreBlob(RowRecord& record, std::string_view blob);
    void CompactIfWasteful();
    void SetStateBit(std::size_t row, std::uint8_t bit, bool on);
    void Changed();

    std::vector<ColumnSpec> columns_;
    std::vector<RowRecord> rows_;
    std::vector<Chunk> chunks_;
    std::size_t openChunk_ = SIZE_MAX; // the chunk small blobs go into
    std::string scratch_;         // the blob being written
    std::size_t storedBytes_ = 0; // bytes handed out in chunks
    std::size_t wastedBytes_ = 0; // of those, bytes no row points at any more
    long focusedRow_ = -1;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    ObserverSlot observer_;
};

} // namespace kelvo
