#include "SortableListCtrl.h"

#include "ByteOrder.h"
#include "DisplayText.h"
#include "TextFit.h"

#include <wx/buffer.h>
#include <wx/confbase.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace kelvo {
namespace {

constexpr int kMaxStoredWidth = 100000;

void AppendU32(wxMemoryBuffer& out, std::uint32_t value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    out.AppendData(bytes, sizeof bytes);
}

// Changes that the control makes itself show themselves; the rows' observer stays quiet meanwhile.
class QuietScope {
public:
    explicit QuietScope(bool& quiet) : m_quiet(quiet), m_was(quiet) { m_quiet = true; }
    ~QuietScope() { m_quiet = m_was; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    bool& m_quiet;
    bool m_was;
};

} // namespace

SortableListCtrl::SortableListCtrl(wxWindow* parent, wxWindowID id, SortableRows& rows, bool withCheckBoxes,
                                   const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL), m_rows(rows)
{
    if (withCheckBoxes)
        EnableCheckBoxes(true);
    for (int column = 0; column < m_rows.ColumnCount(); ++column) {
        // A column starts at least as wide as its title in this font.
        const wxString title = ToDisplayText(m_rows.Column(column).name);
        InsertColumn(column, title, wxLIST_FORMAT_LEFT, std::max(m_rows.Column(column).width, TextWidthFor(this, {title})));
    }

    Bind(wxEVT_LIST_COL_CLICK, &SortableListCtrl::OnColumnClick, this);
    Bind(wxEVT_LIST_ITEM_CHECKED, &SortableListCtrl::OnItemChecked, this);
    Bind(wxEVT_LIST_ITEM_UNCHECKED, &SortableListCtrl::OnItemChecked, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &SortableListCtrl::OnItemSelection, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &SortableListCtrl::OnItemSelection, this);
    Bind(wxEVT_LIST_ITEM_FOCUSED, &SortableListCtrl::OnItemFocused, this);
    // The list selects ranges, all rows or none without an event per row, so after any input the
    // selection is checked against the screen once the input has been handled.
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK})
        Bind(type, &SortableListCtrl::OnMouseInput, this);
    for (const auto type : {wxEVT_KEY_DOWN, wxEVT_CHAR})
        Bind(type, &SortableListCtrl::OnKeyInput, this);

    // The rows may outlive this window (or die first, inside the dialog that owns both): the
    // observer only reaches the window while it is alive, and the destructor never touches the rows.
    m_alive = std::make_shared<bool>(true);
    m_rows.SetChangeObserver([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired() && !m_quiet)
            RowsChangedLater();
    });
    RowsChanged();
}

SortableListCtrl::~SortableListCtrl()
{
    // The list's own part still sends events (focus) while it tears down its windows, after
    // this part is gone: none of them may reach the handlers bound above.
    SetEvtHandlerEnabled(false);
}

SortableRows& SortableListCtrl::Rows() { return m_rows; }

bool SortableListCtrl::SetColumns(std::string_view spec)
{
    QuietScope quiet(m_quiet);
    if (!m_rows.SetColumns(spec))
        return false;
    DeleteAllColumns();
    for (int column = 0; column < m_rows.ColumnCount(); ++column) {
        // A column starts at least as wide as its title in this font.
        const wxString title = ToDisplayText(m_rows.Column(column).name);
        InsertColumn(column, title, wxLIST_FORMAT_LEFT, std::max(m_rows.Column(column).width, TextWidthFor(this, {title})));
    }
    RowsChanged();
    return true;
}

void SortableListCtrl::LoadColumnWidths(wxConfigBase& profile)
{
    wxMemoryBuffer bytes;
    if (!profile.Read(ProfileValueName(), &bytes) || bytes.GetDataLen() < 4)
        return;
    const auto* data = static_cast<const unsigned char*>(bytes.GetData());
    const std::uint32_t count = LoadLE32(data);
    // Widths saved from a list with other columns belong to that list.
    if (count != static_cast<std::uint32_t>(GetColumnCount()) || bytes.GetDataLen() < 4 + 4 * std::size_t{count})
        return;
    for (std::uint32_t column = 0; column < count; ++column) {
        const auto width = static_cast<std::int32_t>(LoadLE32(data + 4 + 4 * column));
        SetColumnWidth(static_cast<int>(column), std::clamp(width, 0, kMaxStoredWidth));
    }
}

void SortableListCtrl::SaveColumnWidths(wxConfigBase& profile) const
{
    wxMemoryBuffer bytes;
    AppendU32(bytes, static_cast<std::uint32_t>(GetColumnCount()));
    for (int column = 0; column < GetColumnCount(); ++column)
        AppendU32(bytes, static_cast<std::uint32_t>(GetColumnWidth(column)));
    profile.Write(ProfileValueName(), bytes);
}

void SortableListCtrl::RowsChanged()
{
    m_refreshPending = false;
    QuietScope quiet(m_quiet);
    ShowRowCount();
    ShowSelection();
    ShowFocus();
    ShowSortColumn();
    Refresh();
}

void SortableListCtrl::SortByColumn(int column)
{
    if (column < 0 || column >= m_rows.ColumnCount())
        return;
    // The rows carry their selection, so they must hold the latest one before they move.
    if (m_takePending)
        TakeSelectionFromScreen();
    const bool ascending = column == m_rows.SortColumn() ? !m_rows.SortAscending() : true;
    {
        QuietScope quiet(m_quiet);
        m_rows.Sort(column, ascending);
    }
    RowsChanged();
}

wxString SortableListCtrl::OnGetItemText(long item, long column) const
{
    return item < 0 ? wxString() : ToDisplayText(m_rows.CellText(item, static_cast<int>(column)));
}

int SortableListCtrl::OnGetItemImage(long item) const
{
    if (item < 0 || !GetImageList(wxIMAGE_LIST_SMALL))
        return -1;
    return m_rows.CellImage(item);
}

bool SortableListCtrl::OnGetItemIsChecked(long item) const
{
    return item >= 0 && m_rows.IsTicked(item);
}

namespace {

std::uint64_t RowMark(long row)
{
    std::uint64_t x = static_cast<std::uint64_t>(row) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

SortableListCtrl::SelectionPrint SortableListCtrl::PrintOfRows() const
{
    SelectionPrint print;
    for (long row = m_rows.FindNextRow(kRowSelected, -1); row >= 0; row = m_rows.FindNextRow(kRowSelected, row)) {
        ++print.count;
        print.sum += RowMark(row);
    }
    return print;
}

void SortableListCtrl::MarkShown(long row, bool selected)
{
    if (selected) {
        ++m_shown.count;
        m_shown.sum += RowMark(row);
    } else if (m_shown.count > 0) {
        --m_shown.count;
        m_shown.sum -= RowMark(row);
    }
}

wxString SortableListCtrl::ProfileValueName() const { return wxString::Format("/ListCtrls/%d", GetId()); }

void SortableListCtrl::ShowRowCount()
{
    const auto count = static_cast<long>(m_rows.RowCount());
    if (GetItemCount() != count) {
        SetItemCount(count);
        m_shownKnown = false;
    }
}

void SortableListCtrl::ShowSelection()
{
    const SelectionPrint wanted = PrintOfRows();
    if (m_shownKnown && wanted == m_shown)
        return;
    const long count = GetItemCount();
    if (count > 0 && wanted.count == static_cast<std::size_t>(count)) {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    } else {
        // Clearing first keeps the list's own store small; it never has to be read row by row.
        if (GetSelectedItemCount() > 0)
            SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (long row = m_rows.FindNextRow(kRowSelected, -1); row >= 0 && row < count;
             row = m_rows.FindNextRow(kRowSelected, row))
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    m_shown = wanted;
    m_shownKnown = true;
}

void SortableListCtrl::ShowFocus()
{
    const long count = GetItemCount();
    const long focused = m_rows.FocusedRow();
    if (focused >= 0 && focused < count) {
        if (!GetItemState(focused, wxLIST_STATE_FOCUSED))
            SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    } else if (const long shown = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); shown >= 0) {
        SetItemState(shown, 0, wxLIST_STATE_FOCUSED);
    }
}

void SortableListCtrl::ShowSortColumn()
{
    const int column = m_rows.SortColumn();
    if (column < 0 || column >= GetColumnCount()) {
        if (GetSortIndicator() >= 0)
            RemoveSortIndicator();
    } else if (column != GetSortIndicator() || m_rows.SortAscending() != IsAscendingSortIndicator()) {
        ShowSortIndicator(column, m_rows.SortAscending());
    }
}

// After an input the list holds one of: what its events told, no row, every row, or one range
// that ends at the focused row (Shift with a click or a key). Only another mix is read row by row.
void SortableListCtrl::TakeSelectionFromScreen()
{
    m_takePending = false;
    const bool rangePossible = m_rangePossible;
    m_rangePossible = false;
    QuietScope quiet(m_quiet);
    const long count = std::min(static_cast<long>(GetItemCount()), static_cast<long>(m_rows.RowCount()));
    TakeFocusFromScreen(count);
    if (count <= 0)
        return;
    const long shown = GetSelectedItemCount();
    const long focused = m_rows.FocusedRow();
    if (shown <= 0) {
        SelectOnlyRowsBetween(0, -1, count);
    } else if (shown >= count) {
        SelectOnlyRowsBetween(0, count - 1, count);
    } else if (!rangePossible && m_rows.CountRows(kRowSelected) == static_cast<std::size_t>(shown)) {
        // the events kept the rows in step
    } else if (focused >= 0 && ScreenHoldsRange(focused - shown + 1, focused, count)) {
        SelectOnlyRowsBetween(focused - shown + 1, focused, count);
    } else if (focused >= 0 && ScreenHoldsRange(focused, focused + shown - 1, count)) {
        SelectOnlyRowsBetween(focused, focused + shown - 1, count);
    } else {
        ReadWholeSelection(count);
    }
    m_shown = PrintOfRows();
    m_shownKnown = true;
}

void SortableListCtrl::TakeSelectionLater()
{
    if (m_takePending)
        return;
    m_takePending = true;
    CallAfter([this] {
        if (m_takePending)
            TakeSelectionFromScreen();
    });
}

void SortableListCtrl::TakeFocusFromScreen(long count)
{
    const long focused = m_rows.FocusedRow();
    if (focused >= 0 && focused < count && GetItemState(focused, wxLIST_STATE_FOCUSED))
        return;
    const long shown = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    m_rows.SetFocusedRow(shown < count ? shown : -1);
}

bool SortableListCtrl::ScreenSelected(long row) const { return GetItemState(row, wxLIST_STATE_SELECTED) != 0; }

// With exactly last - first + 1 rows selected, both ends selected and both neighbours not,
// a selection made of ranges is this one range.
bool SortableListCtrl::ScreenHoldsRange(long first, long last, long count) const
{
    return first >= 0 && last < count && ScreenSelected(first) && ScreenSelected(last) &&
           (first == 0 || !ScreenSelected(first - 1)) && (last == count - 1 || !ScreenSelected(last + 1));
}

void SortableListCtrl::SelectOnlyRowsBetween(long first, long last, long count)
{
    for (long row = 0; row < count; ++row)
        m_rows.SetSelected(row, row >= first && row <= last);
}

void SortableListCtrl::ReadWholeSelection(long count)
{
    long nextSelected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    for (long row = 0; row < count; ++row) {
        const bool selected = row == nextSelected;
        if (selected)
            nextSelected = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        m_rows.SetSelected(row, selected);
    }
}

void SortableListCtrl::RowsChangedLater()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    CallAfter([this] {
        if (m_refreshPending)
            RowsChanged();
    });
}

void SortableListCtrl::OnColumnClick(wxListEvent& event)
{
    // Handled here: the parent never sees the click.
    SortByColumn(event.GetColumn());
}

void SortableListCtrl::OnItemChecked(wxListEvent& event)
{
    if (!m_quiet) {
        QuietScope quiet(m_quiet);
        m_rows.SetTicked(event.GetIndex(), event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
        RefreshItem(event.GetIndex());
    }
    event.Skip();
}

void SortableListCtrl::OnItemSelection(wxListEvent& event)
{
    if (!m_quiet) {
        const long row = event.GetIndex();
        const bool selected = event.GetEventType() == wxEVT_LIST_ITEM_SELECTED;
        if (row >= 0 && static_cast<std::size_t>(row) < m_rows.RowCount()) {
            QuietScope quiet(m_quiet);
            m_rows.SetSelected(row, selected);
            MarkShown(row, selected);
        } else {
            // Many rows at once, told by one event without a row.
            m_rangePossible = true;
            TakeSelectionFromScreen();
        }
    }
    event.Skip();
}

void SortableListCtrl::OnItemFocused(wxListEvent& event)
{
    if (!m_quiet) {
        QuietScope quiet(m_quiet);
        m_rows.SetFocusedRow(event.GetIndex());
        TakeSelectionLater();
    }
    event.Skip();
}

void SortableListCtrl::OnMouseInput(wxMouseEvent& event)
{
    if (event.ShiftDown())
        m_rangePossible = true;
    TakeSelectionLater();
    event.Skip();
}

void SortableListCtrl::OnKeyInput(wxKeyEvent& event)
{
    if (event.ShiftDown())
        m_rangePossible = true;
    TakeSelectionLater();
    event.Skip();
}

} // namespace kelvo
