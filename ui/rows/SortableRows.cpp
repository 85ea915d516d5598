#include "SortableRows.h"

#include "RowSortKeys.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace kelvo {
namespace {

constexpr std::uint32_t kChunkBytes = 1u << 20;
constexpr std::size_t kOwnChunkAbove = 4096;           // a long text gets a chunk of its own
constexpr std::size_t kCompactAfterWaste = 16u << 20;  // and only when half the store is waste
constexpr int kMaxColumnWidth = 100000;

// A blob: the cell count, then each cell as its length and its bytes; lengths are 7 bits a byte.
void PutLength(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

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

bool ParseWidth(std::string_view text, int& width)
{
    text = Trimmed(text);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    return error == std::errc() && end == text.data() + text.size() && width >= 0 && width <= kMaxColumnWidth;
}

// "Name,80;Other,120": every piece needs its ',' and a width in digits; one ';' may end the spec.
bool ParseColumnSpec(std::string_view spec, std::vector<ColumnSpec>& columns)
{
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
        from = end + 1;
    }
    return true;
}

long SaturatingAdd(long a, long b)
{
    long sum = 0;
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
    std::vector<ColumnSpec> columns;
    if (!ParseColumnSpec(spec, columns))
        return false;
    columns_ = std::move(columns);
    sortColumn_ = -1;
    sortAscending_ = true;
    Changed();
    return true;
}

int SortableRows::ColumnCount() const { return static_cast<int>(columns_.size()); }

const ColumnSpec& SortableRows::Column(int column) const
{
    static const ColumnSpec kNone;
    return column >= 0 && column < ColumnCount() ? columns_[static_cast<std::size_t>(column)] : kNone;
}

std::size_t SortableRows::RowCount() const { return rows_.size(); }

void SortableRows::Reserve(std::size_t rows) { rows_.reserve(rows); }

std::size_t SortableRows::AddRow(const std::vector<std::string_view>& texts)
{
    // Sorting numbers rows in 32 bits.
    if (rows_.size() >= UINT32_MAX)
        throw std::length_error("a list holds at most 4294967295 rows");
    RowRecord record;
    EncodeBlob(texts);
    StoreBlob(record, scratch_);
    rows_.push_back(record);
    Changed();
    return rows_.size() - 1;
}

bool SortableRows::DeleteRow(std::size_t row)
{
    if (row >= rows_.size())
        return false;
    wastedBytes_ += BlobSize(rows_[row]);
    const long index = static_cast<long>(row);
    if (focusedRow_ == index)
        focusedRow_ = -1;
    else if (focusedRow_ > index)
        --focusedRow_;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    CompactIfWasteful();
    Changed();
    return true;
}

void SortableRows::DeleteAllRows()
{
    rows_ = {};
    chunks_ = {};
    openChunk_ = SIZE_MAX;
    storedBytes_ = 0;
    wastedBytes_ = 0;
    focusedRow_ = -1;
    Changed();
}

std::string_view SortableRows::CellText(std::size_t row, int column) const
{
    return row < rows_.size() ? CellIn(rows_[row], column) : std::string_view();
}

bool SortableRows::SetCellText(std::size_t row, int column, std::string_view text)
{
    if (row >= rows_.size() || column < 0 || column >= ColumnCount())
        return false;
    RowRecord& record = rows_[row];
    const char* at = BlobOf(record);
    const std::size_t stored = TakeLength(at);
    std::vector<std::string_view> cells(std::max(stored, static_cast<std::size_t>(column) + 1));
    for (std::size_t i = 0; i < stored; ++i) {
        const std::size_t length = TakeLength(at);
        cells[i] = std::string_view(at, length);
        at += length;
    }
    cells[static_cast<std::size_t>(column)] = text;
    const std::size_t oldSize = BlobSize(record);
    EncodeBlob(cells); // copies the texts out before the blob is overwritten
    if (scratch_.size() <= oldSize) {
        std::memcpy(chunks_[record.chunk].bytes.get() + record.offset, scratch_.data(), scratch_.size());
        wastedBytes_ += oldSize - scratch_.size();
    } else {
        wastedBytes_ += oldSize;
        StoreBlob(record, scratch_);
    }
    CompactIfWasteful();
    Changed();
    return true;
}

std::uint32_t SortableRows::RowValue(std::size_t row) const { return row < rows_.size() ? rows_[row].value : 0; }

bool SortableRows::SetRowValue(std::size_t row, std::uint32_t value)
{
    if (row >= rows_.size())
        return false;
    rows_[row].value = value;
    return true;
}

int SortableRows::CellImage(std::size_t row) const { return row < rows_.size() ? rows_[row].image : -1; }

void SortableRows::SetCellImage(std::size_t row, int image)
{
    if (row >= rows_.size() || rows_[row].image == image)
        return;
    rows_[row].image = image;
    Changed();
}

bool SortableRows::IsTicked(std::size_t row) const { return row < rows_.size() && (rows_[row].state & kTickedBit); }

void SortableRows::SetTicked(std::size_t row, bool ticked) { SetStateBit(row, kTickedBit, ticked); }

bool SortableRows::IsSelected(std::size_t row) const
{
    return row < rows_.size() && (rows_[row].state & kSelectedBit);
}

void SortableRows::SetSelected(std::size_t row, bool selected) { SetStateBit(row, kSelectedBit, selected); }

long SortableRows::FocusedRow() const { return focusedRow_; }

void SortableRows::SetFocusedRow(long row)
{
    if (!IsValid(row))
        row = -1;
    if (row == focusedRow_)
        return;
    if (focusedRow_ >= 0)
        rows_[static_cast<std::size_t>(focusedRow_)].state &= static_cast<std::uint8_t>(~kFocusedBit);
    if (row >= 0)
        rows_[static_cast<std::size_t>(row)].state |= kFocusedBit;
    focusedRow_ = row;
    Changed();
}

namespace {

int StateFlags(std::uint8_t bits, std::uint8_t selected, std::uint8_t ticked, std::uint8_t focused)
{
    return ((bits & selected) ? kRowSelected : kRowNotSelected) + ((bits & ticked) ? kRowTicked : kRowNotTicked) +
           ((bits & focused) ? kRowFocused : kRowNotFocused);
}

bool MatchesMask(int state, int mask) { return mask != 0 && ((mask & kRowAll) || (state & mask) == mask); }

} // namespace

int SortableRows::RowState(std::size_t row) const
{
    return row < rows_.size() ? StateFlags(rows_[row].state, kSelectedBit, kTickedBit, kFocusedBit) : 0;
}

bool SortableRows::SetRowState(std::size_t row, int flags)
{
    if (flags == 0 || row >= rows_.size())
        return false;
    if (flags & kRowSelected)
        SetSelected(row, true);
    if (flags & kRowNotSelected)
        SetSelected(row, false);
    if (flags & kRowTicked)
        SetTicked(row, true);
    if (flags & kRowNotTicked)
        SetTicked(row, false);
    if (flags & kRowFocused)
        SetFocusedRow(static_cast<long>(row));
    if ((flags & kRowNotFocused) && focusedRow_ == static_cast<long>(row))
        SetFocusedRow(-1);
    return true;
}

std::size_t SortableRows::CountRows(int mask) const
{
    if (mask == 0)
        return 0;
    if (mask & kRowAll)
        return rows_.size();
    return static_cast<std::size_t>(std::count_if(rows_.begin(), rows_.end(), [mask](const RowRecord& record) {
        return MatchesMask(StateFlags(record.state, kSelectedBit, kTickedBit, kFocusedBit), mask);
    }));
}

long SortableRows::FindNextRow(int mask, long after) const
{
    const std::size_t first = after < 0 ? 0 : static_cast<std::size_t>(after) + 1;
    for (std::size_t row = first; row < rows_.size(); ++row) {
        if (MatchesMask(RowState(row), mask))
            return static_cast<long>(row);
    }
    return -1;
}

long SortableRows::FindPrevRow(int mask, long before) const
{
    std::size_t end = rows_.size();
    if (before >= 0 && static_cast<std::size_t>(before) < end)
        end = static_cast<std::size_t>(before);
    for (std::size_t row = end; row-- > 0;) {
        if (MatchesMask(RowState(row), mask))
            return static_cast<long>(row);
    }
    return -1;
}

long SortableRows::MoveRow(long row, long to)
{
    if (!IsValid(row))
        return -1;
    const long target = std::clamp(to, 0L, static_cast<long>(rows_.size()) - 1);
    if (target == row)
        return row;
    const auto at = [this](long index) { return rows_.begin() + index; };
    const bool movesFocus = focusedRow_ == row;
    if (target < row) {
        std::rotate(at(target), at(row), at(row + 1));
        if (focusedRow_ >= target && focusedRow_ < row)
            ++focusedRow_;
    } else {
        std::rotate(at(row), at(row + 1), at(target + 1));
        if (focusedRow_ > row && focusedRow_ <= target)
            --focusedRow_;
    }
    if (movesFocus)
        focusedRow_ = target;
    Changed();
    return target;
}

long SortableRows::MoveUp(long row, long n) { return MoveRow(row, SaturatingSub(row, n)); }

long SortableRows::MoveDown(long row, long n) { return MoveRow(row, SaturatingAdd(row, n)); }

long SortableRows::MoveToTop(long row) { return MoveRow(row, -1); }

long SortableRows::MoveToBottom(long row) { return MoveRow(row, LONG_MAX); }

bool SortableRows::SwapRows(long a, long b)
{
    if (!IsValid(a) || !IsValid(b))
        return false;
    if (a == b)
        return true;
    std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
    if (focusedRow_ == a)
        focusedRow_ = b;
    else if (focusedRow_ == b)
        focusedRow_ = a;
    Changed();
    return true;
}

void SortableRows::Sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount())
        return;
    sortColumn_ = column;
    sortAscending_ = ascending;

    std::vector<RowSortKey> keys(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        keys[row].key = MakeCellSortKey(CellIn(rows_[row], column));
        keys[row].row = static_cast<std::uint32_t>(row);
    }
    SortRowKeys(keys, ascending);

    std::vector<RowRecord> sorted;
    sorted.reserve(rows_.size());
    for (const RowSortKey& entry : keys) {
        if (rows_[entry.row].state & kFocusedBit)
            focusedRow_ = static_cast<long>(sorted.size());
        sorted.push_back(rows_[entry.row]);
    }
    rows_.swap(sorted);
    Changed();
}

int SortableRows::SortColumn() const { return sortColumn_; }

bool SortableRows::SortAscending() const { return sortAscending_; }

void SortableRows::SetChangeObserver(std::function<void()> observer) { observer_.call = std::move(observer); }

bool SortableRows::IsValid(long row) const { return row >= 0 && static_cast<std::size_t>(row) < rows_.size(); }

const char* SortableRows::BlobOf(const RowRecord& record) const
{
    return chunks_[record.chunk].bytes.get() + record.offset;
}

std::string_view SortableRows::CellIn(const RowRecord& record, int column) const
{
    if (column < 0)
        return {};
    const char* at = BlobOf(record);
    const std::size_t count = TakeLength(at);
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
    const std::size_t count = std::min(texts.size(), columns_.size());
    scratch_.clear();
    PutLength(scratch_, count);
    for (std::size_t i = 0; i < count; ++i) {
        PutLength(scratch_, texts[i].size());
        scratch_.append(texts[i]);
    }
}

void SortableRows::StoreBlob(RowRecord& record, std::string_view blob)
{
    if (blob.size() > UINT32_MAX)
        throw std::length_error("a list row holds at most 4 GB of text");
    const auto size = static_cast<std::uint32_t>(blob.size());
    if (size > kOwnChunkAbove) {
        Chunk own(size);
        own.used = size;
        std::memcpy(own.bytes.get(), blob.data(), size);
        record.chunk = static_cast<std::uint32_t>(chunks_.size());
        record.offset = 0;
        chunks_.push_back(std::move(own));
    } else {
        if (openChunk_ == SIZE_MAX || chunks_[openChunk_].capacity - chunks_[openChunk_].used < size) {
            openChunk_ = chunks_.size();
            chunks_.emplace_back(kChunkBytes);
        }
        Chunk& open = chunks_[openChunk_];
        std::memcpy(open.bytes.get() + open.used, blob.data(), size);
        record.chunk = static_cast<std::uint32_t>(openChunk_);
        record.offset = open.used;
        open.used += size;
    }
    storedBytes_ += size;
}

void SortableRows::CompactIfWasteful()
{
    if (wastedBytes_ < kCompactAfterWaste || wastedBytes_ * 2 < storedBytes_)
        return;
    std::vector<Chunk> old;
    old.swap(chunks_);
    openChunk_ = SIZE_MAX;
    storedBytes_ = 0;
    wastedBytes_ = 0;
    for (RowRecord& record : rows_) {
        const char* blob = old[record.chunk].bytes.get() + record.offset;
        StoreBlob(record, std::string_view(blob, BlobLength(blob)));
    }
}

void SortableRows::SetStateBit(std::size_t row, std::uint8_t bit, bool on)
{
    if (row >= rows_.size())
        return;
    std::uint8_t& state = rows_[row].state;
    const std::uint8_t wanted = on ? static_cast<std::uint8_t>(state | bit) : static_cast<std::uint8_t>(state & ~bit);
    if (wanted == state)
        return;
    state = wanted;
    Changed();
}

void SortableRows::Changed()
{
    if (observer_.call)
        observer_.call();
}

SortableRows::Chunk::Chunk(std::uint32_t size) : bytes(new char[size]), capacity(size) {}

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
