// The master row, relinking the ticked rows to it, and the "Position" menu.
#include "RelinkerDialog.h"

#include "DialogFeedback.h"
#include "RelinkerIds.h"

#include "relinker/list/MasterCommands.h"
#include "relinker/list/RowOrder.h"

#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/checkbox.h>
#include <wx/menu.h>

namespace kelvo::relinker {

namespace {

// Handles the master row, relinking and the order of the rows, all on the shared m_list. This
// function translates a menu id into a row order command, both for enabling the menu items and for
// running the chosen one, so the two agree; an id outside the four moves means the swap. After a
// change to the rows, RowsChanged must run before the user goes on.
RowOrderCommand OrderCommandOf(int id)
{
    switch (id) {
    case ids::kMoveUp: return RowOrderCommand::MoveUp;
    case ids::kMoveDown: return RowOrderCommand::MoveDown;
    case ids::kMoveToTop: return RowOrderCommand::MoveToTop;
    case ids::kMoveToBottom: return RowOrderCommand::MoveToBottom;
    default: return RowOrderCommand::SwapRows;
    }
}

} // namespace

void RelinkerDialog::OnSelectMaster(wxCommandEvent&)
{
    SelectMaster(m_list);
    ShowMasterFields();
}

// Relinks the ticked rows without a progress strip: DialogFeedback gets no host window. Only after
// success does it read the two tick box states and clear the boxes; after a failure it leaves them
// alone.
void RelinkerDialog::OnRelink(wxCommandEvent&)
{
    RelinkOutcome outcome;
    {
        CommandControls controls(BusyControls());
        ListTextColour colour(m_rowList, wxColour(255, 0, 128));
        DialogFeedback feedback(m_statusBar, nullptr, 0);
        outcome = RelinkToMaster(m_list, feedback);
    }
    RowsChanged();
    if (outcome.ok) {
        m_tickAllState = m_tickAll->IsChecked();
        m_tickHighlightedState = m_tickHighlighted->IsChecked();
        ClearTickBoxes();
    }
    ShowOutcome(outcome);
}

std::unique_ptr<wxMenu> RelinkerDialog::MakePositionMenu(const SortableRows& rows)
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ids::kMoveUp, "Move Up");
    menu->Append(ids::kMoveDown, "Move Down");
    menu->Append(ids::kMoveToTop, "Move to Top");
    menu->Append(ids::kMoveToBottom, "Move to Bottom");
    menu->AppendSeparator();
    menu->Append(ids::kSwapRows, "Swap 2 Items");
    // Set here: a popup's update events reach the menu, not this dialog.
    for (int id = ids::kMoveUp; id <= ids::kSwapRows; ++id)
        menu->Enable(id, CanRunRowOrder(rows, OrderCommandOf(id)));
    return menu;
}

void RelinkerDialog::OnPosition(wxCommandEvent&)
{
    const std::unique_ptr<wxMenu> menu = MakePositionMenu(m_list.rows);
    Raise();
    // PopupMenu returns once the menu is closed and does not take ownership, so the local pointer
    // keeps the menu alive long enough.
    PopupMenu(menu.get());
}

void RelinkerDialog::OnPositionCommand(wxCommandEvent& event)
{
    // Asks the same question that enabled the menu item, now for the rows as they are, so an order
    // that cannot run changes nothing.
    if (!CanRunRowOrder(m_list.rows, OrderCommandOf(event.GetId())))
        return;
    RunRowOrder(m_list.rows, OrderCommandOf(event.GetId()));
    RowsChanged();
    m_rowList->SetFocus();
}

} // namespace kelvo::relinker
