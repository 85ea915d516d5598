// The row menu of the list view and the commands on ticked entries:
// extract, replace, inject and the type scan.
#include "RelinkerDialog.h"

#include "DialogFeedback.h"
#include "RelinkerIds.h"

#include "relinker/operations/EntryOperations.h"
#include "relinker/operations/OperationPaths.h"
#include "relinker/operations/TypeScan.h"

#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace kelvo::relinker {

namespace {

// Shows the row menu and runs the commands that work on ticked entries. The menu is built from a
// table of these lines, where id 0 stands for a separator and its text is null. Each command wraps
// its core call in a lambda and gives it to RunRowCommand, which turns the controls off, runs it,
// refreshes the rows and fields and shows the box last. The searches use the same path.
struct MenuLine {
    int id;            // 0: a separator
    const char* text;
};

// The row menu, top to bottom.
constexpr MenuLine kRowMenu[] = {
    {ids::kUseAsMaster, "Use Selected File As Master File"},
    {ids::kRelinkToMaster, "Relink Selected File(s) To Master File"},
    {0, nullptr},
    {ids::kExtractSelected, "Extract Selected"},
    {0, nullptr},
    {ids::kReplaceWithDummy, "Replace Selected File(s) With Dummy"},
    {ids::kReplaceWithMaster, "Replace Selected File(s) With Master File"},
    {ids::kInjectSelected, "Inject Selected File(s) into an existing ISO/Data image File"},
    {0, nullptr},
    {ids::kLoadHash, "Load Hash File"},
    {ids::kSaveHash, "Save Hash FIle"},
    {ids::kCreateSfv, "Create SFV File"},
    {0, nullptr},
    {ids::kUseNameForSearch, "Selected Filename As Master File Search"},
    {ids::kSearchNameRight, "Search Filename At Right Side"},
    {ids::kSearchNameLeft, "Search Filename At Left Side"},
    {0, nullptr},
    {ids::kUseHashForSearch, "Selected Hash As Master File Search"},
    {ids::kSearchHash, "Search Hash"},
    {0, nullptr},
    {ids::kUseFileIdForSearch, "Selected FileID As Master File Search "},
    {ids::kSearchFileId, "Search FileID"},
    {0, nullptr},
    {ids::kScanFileTypes, "Scan psp FileName"},
};

// The list's text colour while a command marks rows.
wxColour WorkingColour()
{
    return wxColour(255, 0, 255);
}

} // namespace

// Opens the menu only when the list is enabled and at least one row is highlighted. Highlighting
// is separate from ticking: it opens the menu, while extract, replace and inject take the ticked
// rows.
void RelinkerDialog::OnListContextMenu(wxContextMenuEvent&)
{
    // The screen's selection: the rows take it over a moment later.
    if (m_rowList->IsEnabled() && m_rowList->GetSelectedItemCount() > 0)
        ShowRowMenu();
}

// Follows the table from top to bottom, so a new entry needs only a line there and a handler for
// its id. The caller owns the returned menu.
std::unique_ptr<wxMenu> RelinkerDialog::MakeRowMenu()
{
    auto menu = std::make_unique<wxMenu>();
    for (const MenuLine& line : kRowMenu) {
        if (line.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(line.id, line.text);
    }
    // Always shown grayed: nothing enables it.
    menu->Enable(ids::kScanFileTypes, false);
    return menu;
}

void RelinkerDialog::ShowRowMenu()
{
    const std::unique_ptr<wxMenu> menu = MakeRowMenu();
    Raise();
    PopupMenu(menu.get());
}

// The command is called once, before this method returns, so a lambda may safely refer to the
// caller's local variables. adxAfter says whether the adx buttons may come back; they also need
// hasAdxRows.
void RelinkerDialog::RunRowCommand(const std::function<CommandOutcome(RelinkerFeedback&)>& command,
                                   const wxColour& listColour, bool adxAfter)
{
    SetAdxButtonsEnabled(false);
    // Declared outside the block because the result is needed after the guards are destroyed. They
    // go in reverse order: feedback, text colour, then controls.
    CommandOutcome outcome;
    {
        CommandControls controls(BusyControls());
        ListTextColour colour(m_rowList, listColour);
        DialogFeedback feedback(m_statusBar, m_progressHost, ids::kWorkSkin);
        outcome = command(feedback);
    }
    RowsChanged();
    ShowMasterFields();
    // Read after the command has run, so it follows the flag as the command left it.
    SetAdxButtonsEnabled(adxAfter && m_list.hasAdxRows);
    if (outcome.ok) {
        ClearTickBoxes();
    } else {
        // The core cleared the rows' ticks (or kept them for another try);
        // the box shows unticked either way.
        m_tickAll->SetValue(false);
        m_tickAllState = false;
    }
    ShowOutcome(outcome);
}

void RelinkerDialog::OnExtractSelected(wxCommandEvent&)
{
    // Extract leaves adx2wav and wav2adx off until the next load.
    RunRowCommand([this](RelinkerFeedback& feedback) { return ExtractTicked(m_list, DerivedImagePath(m_list), feedback); },
                  WorkingColour(), false);
}

void RelinkerDialog::OnReplaceWithDummy(wxCommandEvent&)
{
    // The selection index is the number of bytes, so the item "5 bytes" gives 5. With nothing
    // selected wxChoice returns -1, which becomes 0.
    const int dummyBytes = std::max(0, m_dummySize->GetSelection());
    RunRowCommand([&](RelinkerFeedback& feedback) {
        feedback.SetStatusText(ids::kPaneStatus, "Please Wait...Replacing");
        return ReplaceTickedWithDummy(m_list, dummyBytes, feedback);
    }, WorkingColour(), true);
}

void RelinkerDialog::OnReplaceWithMaster(wxCommandEvent&)
{
    // Passes the system's normal text colour, so the rows are not marked with WorkingColour during
    // this command.
    RunRowCommand([this](RelinkerFeedback& feedback) { return ReplaceTickedWithMaster(m_list, feedback); },
                  wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), true);
}

void RelinkerDialog::OnInjectSelected(wxCommandEvent&)
{
    // DerivedImagePath is evaluated inside the lambda, so the image path is worked out from m_list
    // when the command runs, with the controls already off.
    RunRowCommand([this](RelinkerFeedback& feedback) {
        feedback.SetStatusText(ids::kPaneStatus, "Please Wait...Replacing");
        return InjectTicked(m_list, DerivedImagePath(m_list), feedback);
    }, WorkingColour(), true);
}

void RelinkerDialog::OnScanFileTypes(wxCommandEvent&)
{
    // Passes false as Extract does, so the adx buttons stay off afterwards even if the list has
    // adx rows.
    RunRowCommand([this](RelinkerFeedback& feedback) { return ScanTickedTypes(m_list, DerivedImagePath(m_list), feedback); },
                  WorkingColour(), false);
}

} // namespace kelvo::relinker
