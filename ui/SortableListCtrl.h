// The report list view over a SortableRows: it shows the rows, sorts them when a column
// heading is clicked and keeps the rows' selection, focus and ticks true to the screen.
#pragma once

#include "rows/SortableRows.h"

#include <wx/listctrl.h>

#include <cstdint>
#include <memory>
#include <string_view>

class wxConfigBase;

namespace kelvo {

class SortableListCtrl : public wxListCtrl { // report, virtual (wxLC_VIRTUAL), over a SortableRows
public:
    SortableListCtrl(wxWindow* parent, wxWindowID id, SortableRows& rows, bool withCheckBoxes,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SortableListCtrl() override;

    SortableRows& Rows();
    // Creates the columns from the spec (also stored in Rows()); false when malformed.
    bool SetColumns(std::string_view spec);
    // Widths from the profile section "ListCtrls", value "<control id>" (count + widths, u32 LE bytes);
    // a value whose count differs is ignored.
    void LoadColumnWidths(wxConfigBase& profile);
    void SaveColumnWidths(wxConfigBase& profile) const;
    // Call after changing Rows() in bulk (the change observer does it too).
    void RowsChanged();

    // What a click on a column heading does: the same column again reverses, another sorts ascending.
    void SortByColumn(int column);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    // What the screen shows as selected, told apart cheaply: reading the screen row by row costs
    // as much as the selection is large for each row, so the rows are compared with this instead.
    struct SelectionPrint {
        std::size_t count = 0;
        std::uint64_t sum = 0;
        bool operator==(const SelectionPrint&) const = default;
    };
    SelectionPrint PrintOfRows() const;
    void MarkShown(long row, bool selected);

    wxString ProfileValueName() const;
    void ShowRowCount();
    void ShowSelection();
    void ShowFocus();
    void ShowSortColumn();

    void TakeSelectionFromScreen();
    void TakeSelectionLater();
    void TakeFocusFromScreen(long count);
    bool ScreenSelected(long row) const;
    bool ScreenHoldsRange(long first, long last, long count) const;
    void SelectOnlyRowsBetween(long first, long last, long count);
    void ReadWholeSelection(long count);
    void RowsChangedLater();

    void OnColumnClick(wxListEvent& event);
    void OnItemChecked(wxListEvent& event);
    void OnItemSelection(wxListEvent& event);
    void OnItemFocused(wxListEvent& event);
    void OnMouseInput(wxMouseEvent& event);
    void OnKeyInput(wxKeyEvent& event);

    SortableRows& m_rows;
    std::shared_ptr<bool> m_alive;   // what the rows' observer checks before it reaches this window
    bool m_quiet = false;            // set while this window changes the rows or the screen itself
    bool m_refreshPending = false;
    bool m_takePending = false;
    bool m_rangePossible = false;    // the last input may have selected a range without an event per row
    bool m_shownKnown = false;
    SelectionPrint m_shown;
};

} // namespace kelvo
