/*
 * Keeps a list's rows as small records that point at packed text blobs in chunks, so moving,
 * swapping or sorting rows shuffles records and leaves the text where it is. Adding or editing a
 * row encodes its cells into m_scratch, then copies that blob into a chunk; reading walks the blob
 * up to the wanted column. Replaced and deleted text is only counted as waste until there is
 * enough of it to repack the store. The focused row is held twice, as m_focusedRow and as a bit in
 * its record, and code that reorders or removes rows must keep the two in step. Changes to
 * columns, order, texts or states end in Changed(), which calls the observer if one is set.
 */
#include "SortableRows.h"

#include "RowSortKeys.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace kelvo {
namespace {

// Must stay at least as large as kOwnChunkAbove, because StoreBlob expects a fresh chunk to hold
// any blob that gets no chunk of its own.
constexpr std::uint32_t kChunkBytes = 1u << 20;
constexpr std::size_t kOwnChunkAbove = 4096;           // a long text gets a chunk of its own
constexpr std::size_t kCompactAfterWaste = 16u << 20;  // and only when half the store is waste
constexpr int kMaxColumnWidth = 100000;

// A blob: the cell count, then each cell as its length and its bytes; lengths are 7 bits a byte.
void PutLength(std::string& out, std::size_t value)
{
    // The lowest 7 bits go first, and the high bit says another byte follows. 300 becomes 0xAC (44
    // plus the high bit) and then 0x02; any length below 128, zero included, takes one byte.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Reverses PutLength and leaves the pointer just past the length. It has no end to check against,
// so it may only be called where PutLength wrote: 0xAC 0x02 gives 44 | (2 << 7) = 300.
std::size_t TakeLength(const char*& at)
{
    std::size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

std::size_t BlobLength(const char* blob)
{
    const char* at = blob;
    // C++17 evaluates the right side of += first, so the pointer is already past the length bytes
    // when the text's length is added to it.
    for (std::size_t count = TakeLength(at); count > 0; --count)
        at += TakeLength(at);
    return static_cast<std::size_t>(at - blob);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Spaces and tabs around the number are accepted. The width may have been written even when the
// result is false, so callers must drop it then.
bool ParseWidth(std::string_view text, int& width)
{
    text = Trimmed(text);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // from_chars stops quietly at the first character that is no digit, so the end is compared to
    // refuse "80px". It also reads a minus sign, which the range check turns down.
    return error == std::errc() && end == text.data() + text.size() && width >= 0 && width <= kMaxColumnWidth;
}

// "Name,80;Other,120": every piece needs its ',' and a width in digits; one ';' may end the spec.
bool ParseColumnSpec(std::string_view spec, std::vector<ColumnSpec>& columns)
{
    // An empty spec succeeds with no columns. An empty piece between two ';' fails for want of a
    // comma, and since the first comma splits the piece, a name can hold neither ',' nor ';'.
    // Names are kept untrimmed.
    columns.clear();
    std::size_t from = 0;
    while (from < spec.size()) {
        std::size_t end = spec.find(';', from);
        if (end == std::string_view::npos)
            end = spec.size();
        const std::string_view piece = spec.substr(from, end - from);
        const std::size_t comma = piece.find(',');
        if (comma == std::string_view::npos)
            return false;
        ColumnSpec column{std::string(piece.substr(0, comma)), 0};
        if (!ParseWidth(piece.substr(comma + 1), column.width))
            return false;
        columns.push_back(std::move(column));
        // Steps over the ';'. In "Name,80;Other,120" the second piece starts at 8; after the last
        // piece this passes the end of the spec, which stops the loop.
        from = end + 1;
    }
    return true;
}

long SaturatingAdd(long a, long b)
{
    long sum = 0;
    // The builtin reports overflow instead of running into undefined signed arithmetic. A sum can
    // only overflow in the direction of b's sign, which picks the limit.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? LONG_MAX : LONG_MIN;
    return sum;
}

long SaturatingSub(long a, long b)
{
    long difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? LONG_MAX : LONG_MIN;
    return difference;
}

} // namespace

bool SortableRows::SetColumns(std::string_view spec)
{
    // Parsed into a local first, so a malformed spec leaves the columns and the sort state
    // untouched.
    std::vector<ColumnSpec> columns;
    if (!ParseColumnSpec(spec, columns))
        return false;
    // Stored rows are not rewritten: a row with fewer cells than there are now columns reads as
    // empty in the extra ones.
    m_columns = std::move(columns);
    m_sortColumn = -1;
    m_sortAscending = true;
    Changed();
    return true;
}

int SortableRows::ColumnCount() const { return static_cast<int>(m_columns.size()); }

const ColumnSpec& SortableRows::Column(int column) const
{
    // A static empty column, so that an out-of-range index can still return a reference that stays
    // valid.
    static const ColumnSpec kNone;
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)] : kNone;
}

std::size_t SortableRows::RowCount() const { return m_rows.size(); }

void SortableRows::Reserve(std::size_t rows) { m_rows.reserve(rows); }

long SortableRows::AddRow(const std::vector<std::string_view>& texts)
{
    // Sorting numbers rows in 32 bits.
    if (m_rows.size() >= UINT32_MAX)
        throw std::length_error("a list holds at most 4294967295 rows");
    RowRecord record;
    // The texts are copied into m_scratch before the store is touched, so they may be views
    // obtained from CellText. The row is appended only after its blob is stored, so a throw there
    // adds no row.
    EncodeBlob(texts);
    StoreBlob(record, m_scratch);
    m_rows.push_back(record);
    Changed();
    return static_cast<long>(m_rows.size() - 1);
}

bool SortableRows::DeleteRow(long row)
{
    const RowRecord* record = Record(row);
    if (!record)
        return false;
    // The size is read from the blob itself, so it has to be counted while the record still
    // exists.
    m_wastedBytes += BlobSize(*record);
    // Rows behind the deleted one move up by one: with focus on 5, deleting row 2 leaves it on 4.
    // Deleting the focused row leaves no focus.
    if (m_focusedRow == row)
        m_focusedRow = -1;
    else if (m_focusedRow > row)
        --m_focusedRow;
    m_rows.erase(m_rows.begin() + row);
    CompactIfWasteful();
    Changed();
    return true;
}

void SortableRows::DeleteAllRows()
{
    // Rows, chunks and counters are reset together, since records and m_openChunk are indexes into
    // m_chunks. Columns and the sort state stay.
    m_rows = {};
    m_chunks = {};
    m_openChunk = SIZE_MAX;
    m_storedBytes = 0;
    m_wastedBytes = 0;
    m_focusedRow = -1;
    Changed();
}

// The view points into the store and is not a copy. Editing that row can overwrite it, and
// compaction or DeleteAllRows frees the memory behind it, so it should not be kept across changes.
std::string_view SortableRows::CellText(long row, int column) const
{
    const RowRecord* record = Record(row);
    return record ? CellIn(*record, column) : std::string_view();
}

bool SortableRows::SetCellText(long row, int column, std::string_view text)
{
    RowRecord* record = Record(row);
    if (!record || column < 0 || column >= ColumnCount())
        return false;
    const char* at = BlobOf(*record);
    const std::size_t stored = TakeLength(at);
    // Grows to reach the edited column, leaving those between empty: with 2 stored cells and
    // column 3 there are 4 cells, and cell 2 is "". EncodeBlob then drops cells beyond the current
    // column count.
    std::vector<std::string_view> cells(std::max(stored, static_cast<std::size_t>(column) + 1));
    for (std::size_t i = 0; i < stored; ++i) {
        const std::size_t length = TakeLength(at);
        cells[i] = std::string_view(at, length);
        at += length;
    }
    cells[static_cast<std::size_t>(column)] = text;
    const std::size_t oldSize = BlobSize(*record);
    EncodeBlob(cells); // copies the texts out before the blob is overwritten
    if (m_scratch.size() <= oldSize) {
        std::memcpy(m_chunks[record->chunk].bytes.get() + record->offset, m_scratch.data(), m_scratch.size());
        // A shrunken blob keeps its place and only its tail is waste. Going from 20 to 15 bytes
        // adds 5 here; deleting the row later adds the 15 that BlobSize then finds, which together
        // make the 20 bytes stored.
        m_wastedBytes += oldSize - m_scratch.size();
    } else {
        m_wastedBytes += oldSize;
        StoreBlob(*record, m_scratch);
    }
    CompactIfWasteful();
    Changed();
    return true;
}

std::uint32_t SortableRows::RowValue(long row) const
{
    const RowRecord* record = Record(row);
    return record ? record->value : 0;
}

// Unlike the image and state setters, this does not call the observer.
bool SortableRows::SetRowValue(long row, std::uint32_t value)
{
    RowRecord* record = Record(row);
    if (!record)
        return false;
    record->value = value;
    return true;
}

int SortableRows::CellImage(long row) const
{
    const RowRecord* record = Record(row);
    return record ? record->image : -1;
}

void SortableRows::SetCellImage(long row, int image)
{
    RowRecord* record = Record(row);
    if (!record || record->image == image)
        return;
    record->image = image;
    Changed();
}

bool SortableRows::IsTicked(long row) const
{
    const RowRecord* record = Record(row);
    return record && (record->state & kTickedBit);
}

void SortableRows::SetTicked(long row, bool ticked) { SetStateBit(row, kTickedBit, ticked); }

bool SortableRows::IsSelected(long row) const
{
    const RowRecord* record = Record(row);
    return record && (record->state & kSelectedBit);
}

void SortableRows::SetSelected(long row, bool selected) { SetStateBit(row, kSelectedBit, selected); }

long SortableRows::FocusedRow() const { return m_focusedRow; }

void SortableRows::SetFocusedRow(long row)
{
    if (!IsValid(row))
        row = -1;
    if (row == m_focusedRow)
        return;
    // Clears the old row's bit before setting the new one, so at most one record carries
    // kFocusedBit; Sort relies on that to find the focus again. For -1, Record gives null and the
    // step is skipped.
    if (RowRecord* old = Record(m_focusedRow))
        old->state &= static_cast<std::uint8_t>(~kFocusedBit);
    if (RowRecord* record = Record(row))
        record->state |= kFocusedBit;
    m_focusedRow = row;
    Changed();
}

namespace {

// Takes the three bits as parameters because the constants are private to SortableRows and this is
// a free function.
RowStateFlags StateFlags(std::uint8_t bits, std::uint8_t selected, std::uint8_t ticked, std::uint8_t focused)
{
    return ((bits & selected) ? kRowSelected : kRowNotSelected) | ((bits & ticked) ? kRowTicked : kRowNotTicked) |
           ((bits & focused) ? kRowFocused : kRowNotFocused);
}

bool MatchesMask(RowStateFlags state, RowStateFlags mask)
{
    // Flags in a mask must hold together. A selected, unticked, unfocused row has state 2 + 16 +
    // 64 = 82, so mask 18 (selected and not ticked) matches, while a mask with both flags of one
    // pair matches no row.
    return mask != kRowNone && ((mask & kRowAll) || (state & mask) == mask);
}

} // namespace

RowStateFlags SortableRows::RowState(long row) const
{
    const RowRecord* record = Record(row);
    return record ? StateFlags(record->state, kSelectedBit, kTickedBit, kFocusedBit) : kRowNone;
}

bool SortableRows::SetRowState(long row, RowStateFlags flags)
{
    if (flags == kRowNone || !IsValid(row))
        return false;
    // Each flag is applied in turn, so when both of a pair are given the negative one wins. Each
    // setter that changes something notifies, so one call can reach the observer several times.
    if (flags & kRowSelected)
        SetSelected(row, true);
    if (flags & kRowNotSelected)
        SetSelected(row, false);
    if (flags & kRowTicked)
        SetTicked(row, true);
    if (flags & kRowNotTicked)
        SetTicked(row, false);
    if (flags & kRowFocused)
        SetFocusedRow(row);
    if ((flags & kRowNotFocused) && m_focusedRow == row)
        SetFocusedRow(-1);
    return true;
}

std::size_t SortableRows::CountRows(RowStateFlags mask) const
{
    if (mask == kRowNone)
        return 0;
    if (mask & kRowAll)
        return m_rows.size();
    return static_cast<std::size_t>(std::count_if(m_rows.begin(), m_rows.end(), [mask](const RowRecord& record) {
        return MatchesMask(StateFlags(record.state, kSelectedBit, kTickedBit, kFocusedBit), mask);
    }));
}

long SortableRows::FindNextRow(RowStateFlags mask, long after) const
{
    const long count = static_cast<long>(m_rows.size());
    // Tested before after + 1 is computed, so even LONG_MAX cannot overflow.
    if (after >= count)
        return -1;
    for (long row = after < 0 ? 0 : after + 1; row < count; ++row) {
        if (MatchesMask(RowState(row), mask))
            return row;
    }
    return -1;
}

long SortableRows::FindPrevRow(RowStateFlags mask, long before) const
{
    const long count = static_cast<long>(m_rows.size());
    // A position past the end searches from the last row, just as a negative one does; 0 has
    // nothing before it and gives -1.
    const long end = before >= 0 && before < count ? before : count;
    for (long row = end; row-- > 0;) {
        if (MatchesMask(RowState(row), mask))
            return row;
    }
    return -1;
}

long SortableRows::MoveRow(long row, long to)
{
    if (!IsValid(row))
        return -1;
    // Out-of-range targets land on the nearest end, which MoveToTop and MoveToBottom depend on.
    // IsValid has shown there is at least one row, so the upper bound is not below 0.
    const long target = std::clamp(to, 0L, static_cast<long>(m_rows.size()) - 1);
    if (target == row)
        return row;
    const auto at = [this](long index) { return m_rows.begin() + index; };
    const bool movesFocus = m_focusedRow == row;
    // Moving row 4 to 1 rotates rows 1 to 4: row 4 lands on 1 and the old 1 to 3 become 2 to 4, so
    // a focus among them goes up by one. Moving down mirrors this.
    if (target < row) {
        std::rotate(at(target), at(row), at(row + 1));
        if (m_focusedRow >= target && m_focusedRow < row)
            ++m_focusedRow;
    } else {
        std::rotate(at(row), at(row + 1), at(target + 1));
        if (m_focusedRow > row && m_focusedRow <= target)
            --m_focusedRow;
    }
    if (movesFocus)
        m_focusedRow = target;
    Changed();
    return target;
}

// MoveUp(2, 5) asks for row -3 and ends at 0. Saturating keeps a huge n from wrapping round to the
// opposite end, and a negative n moves the row down.
long SortableRows::MoveUp(long row, long n) { return MoveRow(row, SaturatingSub(row, n)); }

long SortableRows::MoveDown(long row, long n) { return MoveRow(row, SaturatingAdd(row, n)); }

long SortableRows::MoveToTop(long row) { return MoveRow(row, -1); }

long SortableRows::MoveToBottom(long row) { return MoveRow(row, LONG_MAX); }

bool SortableRows::SwapRows(long a, long b)
{
    RowRecord* first = Record(a);
    RowRecord* second = Record(b);
    if (!first || !second)
        return false;
    if (a == b)
        return true;
    // The focus bit travels with its record, so m_focusedRow has to follow it to the other index.
    std::swap(*first, *second);
    if (m_focusedRow == a)
        m_focusedRow = b;
    else if (m_focusedRow == b)
        m_focusedRow = a;
    Changed();
    return true;
}

void SortableRows::Sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // Remembers the last sort only; AddRow still appends at the end and SetCellText leaves the row
    // where it is until Sort is called again.
    m_sortColumn = column;
    m_sortAscending = ascending;

    std::vector<RowSortKey> keys(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        // The key points into the text store, which stays unchanged until the sort is done.
        keys[row].key = MakeCellSortKey(CellIn(m_rows[row], column));
        keys[row].row = static_cast<std::uint32_t>(row);
    }
    SortRowKeys(keys, ascending);

    std::vector<RowRecord> sorted;
    sorted.reserve(m_rows.size());
    for (const RowSortKey& entry : keys) {
        // The focus is found by its bit, as the old index means nothing in the new order.
        // sorted.size() is the index this record is about to take.
        if (m_rows[entry.row].state & kFocusedBit)
            m_focusedRow = static_cast<long>(sorted.size());
        sorted.push_back(m_rows[entry.row]);
    }
    m_rows.swap(sorted);
    Changed();
}

int SortableRows::SortColumn() const { return m_sortColumn; }

bool SortableRows::SortAscending() const { return m_sortAscending; }

// Sets the function inside the slot, because assigning the slot itself would keep the old watcher
// and call it. An empty function ends the notifications.
void SortableRows::SetChangeObserver(std::function<void()> observer) { m_observer.call = std::move(observer); }

// The sign is tested first, since -1 cast to size_t would become a huge number.
bool SortableRows::IsValid(long row) const { return row >= 0 && static_cast<std::size_t>(row) < m_rows.size(); }

const SortableRows::RowRecord* SortableRows::Record(long row) const
{
    return IsValid(row) ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

SortableRows::RowRecord* SortableRows::Record(long row)
{
    return IsValid(row) ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

const char* SortableRows::BlobOf(const RowRecord& record) const
{
    return m_chunks[record.chunk].bytes.get() + record.offset;
}

std::string_view SortableRows::CellIn(const RowRecord& record, int column) const
{
    if (column < 0)
        return {};
    const char* at = BlobOf(record);
    const std::size_t count = TakeLength(at);
    // Rows may hold fewer cells than there are columns, and walking past the last one would read
    // bytes of another blob.
    if (static_cast<std::size_t>(column) >= count)
        return {};
    for (int skipped = 0; skipped < column; ++skipped)
        at += TakeLength(at);
    const std::size_t length = TakeLength(at);
    return std::string_view(at, length);
}

std::size_t SortableRows::BlobSize(const RowRecord& record) const { return BlobLength(BlobOf(record)); }

void SortableRows::EncodeBlob(const std::vector<std::string_view>& texts)
{
    const std::size_t count = std::min(texts.size(), m_columns.size());
    m_scratch.clear();
    PutLength(m_scratch, count);
    for (std::size_t i = 0; i < count; ++i) {
        PutLength(m_scratch, texts[i].size());
        m_scratch.append(texts[i]);
    }
}

void SortableRows::StoreBlob(RowRecord& record, std::string_view blob)
{
    // Chunk sizes and offsets are 32 bits, so the size is checked before it is narrowed.
    if (blob.size() > UINT32_MAX)
        throw std::length_error("a list row holds at most 4 GB of text");
    const auto size = static_cast<std::uint32_t>(blob.size());
    // A chunk of its own is filled exactly and m_openChunk is left alone, so small blobs carry on
    // in the chunk that was open before.
    if (size > kOwnChunkAbove) {
        Chunk own(size);
        own.used = size;
        std::memcpy(own.bytes.get(), blob.data(), size);
        record.chunk = static_cast<std::uint32_t>(m_chunks.size());
        record.offset = 0;
        m_chunks.push_back(std::move(own));
    } else {
        // used never exceeds capacity, so the subtraction cannot wrap. The tail left in a chunk
        // that is given up is shorter than the blob that did not fit, and is counted neither as
        // stored nor as waste.
        if (m_openChunk == SIZE_MAX || m_chunks[m_openChunk].capacity - m_chunks[m_openChunk].used < size) {
            m_openChunk = m_chunks.size();
            m_chunks.emplace_back(kChunkBytes);
        }
        Chunk& open = m_chunks[m_openChunk];
        std::memcpy(open.bytes.get() + open.used, blob.data(), size);
        record.chunk = static_cast<std::uint32_t>(m_openChunk);
        record.offset = open.used;
        open.used += size;
    }
    m_storedBytes += size;
}

void SortableRows::CompactIfWasteful()
{
    // Both limits must be met: with 40 MB stored, 18 MB of waste is left alone and 20 MB triggers
    // a repack. That keeps small lists from copying often.
    if (m_wastedBytes < kCompactAfterWaste || m_wastedBytes * 2 < m_storedBytes)
        return;
    std::vector<Chunk> old;
    // The old chunks stay alive in the local until the loop ends, because StoreBlob copies from
    // them while it redirects each record to the new ones.
    old.swap(m_chunks);
    m_openChunk = SIZE_MAX;
    m_storedBytes = 0;
    m_wastedBytes = 0;
    for (RowRecord& record : m_rows) {
        const char* blob = old[record.chunk].bytes.get() + record.offset;
        StoreBlob(record, std::string_view(blob, BlobLength(blob)));
    }
}

void SortableRows::SetStateBit(long row, std::uint8_t bit, bool on)
{
    RowRecord* record = Record(row);
    if (!record)
        return;
    const std::uint8_t wanted =
        on ? static_cast<std::uint8_t>(record->state | bit) : static_cast<std::uint8_t>(record->state & ~bit);
    // Setting a bit to what it already is stays silent, so the observer hears only of real
    // changes.
    if (wanted == record->state)
        return;
    record->state = wanted;
    Changed();
}

void SortableRows::Changed()
{
    if (m_observer.call)
        m_observer.call();
}

SortableRows::Chunk::Chunk(std::uint32_t size) : bytes(new char[size]), capacity(size) {}

// A deep copy with the same capacity and fill, so the offsets in copied records stay right and the
// open chunk can go on being filled. Bytes beyond used are left unset.
SortableRows::Chunk::Chunk(const Chunk& other) : Chunk(other.capacity)
{
    used = other.used;
    std::memcpy(bytes.get(), other.bytes.get(), used);
}

SortableRows::Chunk& SortableRows::Chunk::operator=(const Chunk& other)
{
    if (this != &other)
        *this = Chunk(other);
    return *this;
}

} // namespace kelvo
