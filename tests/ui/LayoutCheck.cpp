#include "LayoutCheck.h"

#include "SkinButton.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace uitest {

namespace {

// Room a control needs around its text beyond the text itself, as GTK and
// wx's generic controls draw them.
constexpr int kPanePadding = 8;       // status pane: margin and the pane border
constexpr int kColumnTitlePadding = 16; // header: margins and the sort arrow
constexpr int kCellPadding = 8;
constexpr int kBoxTitlePadding = 16;  // static box: the frame's indent on both sides
constexpr int kButtonPadding = 8;

std::string Name(wxWindow* window)
{
    wxString name = window->GetClassInfo()->GetClassName();
    const wxString label = window->GetLabel();
    if (!label.empty())
        name << " \"" << label << "\"";
    name << " #" << window->GetId();
    return name.utf8_string();
}

std::string Fault(const std::string& what, const wxString& text, int needs, int has)
{
    return what + ": \"" + text.utf8_string() + "\" needs " + std::to_string(needs) + " px, has " +
           std::to_string(has);
}

void CheckStatusBar(wxStatusBar* bar, std::vector<std::string>& faults)
{
    for (int pane = 0; pane < bar->GetFieldsCount(); ++pane) {
        const wxString text = bar->GetStatusText(pane);
        wxRect rect;
        if (text.empty() || !bar->GetFieldRect(pane, rect))
            continue;
        const int needs = bar->GetTextExtent(text).x + kPanePadding;
        if (needs > rect.width)
            faults.push_back(Fault(Name(bar) + " pane " + std::to_string(pane), text, needs, rect.width));
    }
}

void CheckList(wxListCtrl* list, std::vector<std::string>& faults)
{
    if (!list->InReportView())
        return;
    const int rows = std::min(list->GetItemCount(), 20);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        const int width = list->GetColumnWidth(column);
        const int needs = list->GetTextExtent(item.GetText()).x + kColumnTitlePadding;
        if (!item.GetText().empty() && needs > width)
            faults.push_back(Fault(Name(list) + " column " + std::to_string(column), item.GetText(), needs, width));
        for (int row = 0; row < rows; ++row) {
            const wxString cell = list->GetItemText(row, column);
            const int cellNeeds = list->GetTextExtent(cell).x + kCellPadding;
            if (!cell.empty() && cellNeeds > width)
                faults.push_back(Fault(Name(list) + " row " + std::to_string(row) + " column " +
                                           std::to_string(column),
                                       cell, cellNeeds, width));
        }
    }
}

// What a label-bearing control needs across, or 0 when it has no text to fit.
int NeededWidth(wxWindow* window)
{
    const wxString text = window->GetLabel();
    if (text.empty())
        return 0;
    if (dynamic_cast<wxStaticBox*>(window))
        return window->GetTextExtent(wxControl::RemoveMnemonics(text)).x + kBoxTitlePadding;
    if (auto* label = dynamic_cast<wxStaticText*>(window)) {
        if (label->HasFlag(wxST_ELLIPSIZE_END | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_START))
            return 0;
        wxCoord width = 0, height = 0;
        label->GetTextExtent(wxControl::RemoveMnemonics(text), &width, &height);
        return width;
    }
    if (dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window))
        return window->GetBestSize().x;
    if (dynamic_cast<wxButton*>(window))
        return window->GetTextExtent(wxControl::RemoveMnemonics(text)).x + kButtonPadding;
    if (dynamic_cast<CSkinButton*>(window))
        return window->GetBestSize().x;
    return 0;
}

void CheckOverlaps(wxWindow* parent, std::vector<std::string>& faults)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            shown.push_back(child);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const wxRect a = shown[i]->GetRect(), b = shown[j]->GetRect();
            if (!a.Intersects(b))
                continue;
            // A control inside a static box lies on it by design.
            if ((dynamic_cast<wxStaticBox*>(shown[i]) && a.Contains(b)) ||
                (dynamic_cast<wxStaticBox*>(shown[j]) && b.Contains(a)))
                continue;
            faults.push_back(Name(shown[i]) + " overlaps " + Name(shown[j]));
        }
    }
}

void Walk(wxWindow* window, std::vector<std::string>& faults)
{
    if (auto* bar = dynamic_cast<wxStatusBar*>(window))
        CheckStatusBar(bar, faults);
    else if (auto* list = dynamic_cast<wxListCtrl*>(window))
        CheckList(list, faults);
    else if (const int needs = NeededWidth(window); needs > window->GetSize().x)
        faults.push_back(Fault(Name(window), window->GetLabel(), needs, window->GetSize().x));
    // A list's header and rows are its own parts, checked above.
    if (dynamic_cast<wxListCtrl*>(window))
        return;
    CheckOverlaps(window, faults);
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            Walk(child, faults);
}

} // namespace

std::vector<std::string> LayoutFaults(wxWindow* topLevel)
{
    std::vector<std::string> faults;
    if (topLevel && topLevel->IsShown())
        Walk(topLevel, faults);
    return faults;
}

} // namespace uitest
