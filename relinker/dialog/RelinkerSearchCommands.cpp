// The row menu's searches, the commands that fill the search fields, and the
// checksum commands (hash list, SFV file).
#include "RelinkerDialog.h"

#include "DialogFeedback.h"
#include "RelinkerIds.h"

#include "relinker/operations/HashFiles.h"
#include "relinker/operations/Searches.h"

#include "DisplayText.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace kelvo::relinker {

namespace {

// Fills the search fields from the list, searches the list for their text and runs the hash and
// SFV commands. The fields are the link between the first two: one command writes a field, a later
// search reads it through this function as UTF-8. Searches go through RunRowCommand. Commands that
// read the list again go through RunReload, and saving hashes goes through RunSave, so each group
// shares its handling of controls and feedback.
std::string FieldText(const wxTextCtrl* field)
{
    return std::string(field->GetValue().utf8_str());
}

} // namespace

void RelinkerDialog::OnUseForSearch(wxCommandEvent& event)
{
    // Any id other than the name or hash command means the file ID. The switch below falls back
    // the same way; the two must agree, or one field would receive another's text.
    wxTextCtrl* field = event.GetId() == ids::kUseNameForSearch ? m_nameSearch
                        : event.GetId() == ids::kUseHashForSearch ? m_hashSearch
                                                                  : m_fileIdSearch;
    std::string text = FieldText(field);
    CommandOutcome outcome;
    switch (event.GetId()) {
    case ids::kUseNameForSearch: outcome = UseNameForSearch(m_list, text); break;
    case ids::kUseHashForSearch: outcome = UseHashForSearch(m_list, text); break;
    default: outcome = UseFileIdForSearch(m_list, text); break;
    }
    // The string went to the core with the field's old text and is written back whatever the
    // outcome. ChangeValue sends no text event and also works on the two disabled fields.
    field->ChangeValue(ToDisplayText(text));
    // Repaints at once, so the new text is visible before a box can open.
    field->Update();
    if (!outcome.ok) {
        // The core unticked every row; the "Row" box follows.
        m_tickAll->SetValue(false);
        m_tickAllState = false;
        RowsChanged();
    }
    ShowOutcome(outcome);
}

void RelinkerDialog::OnSearch(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The id is captured by value and picks both the search and the field it reads; an id not
    // named in the switch searches by file ID. Left and right name searches share one field.
    RunRowCommand([this, id](RelinkerFeedback& feedback) {
        feedback.SetStatusText(ids::kPaneStatus, "Please Wait...Searching");
        switch (id) {
        case ids::kSearchNameRight: return SearchNameRight(m_list, FieldText(m_nameSearch), feedback);
        case ids::kSearchNameLeft: return SearchNameLeft(m_list, FieldText(m_nameSearch), feedback);
        case ids::kSearchHash: return SearchHash(m_list, FieldText(m_hashSearch), feedback);
        default: return SearchFileId(m_list, FieldText(m_fileIdSearch), feedback);
        }
    }, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), true);
}

// Runs a command that reads the list again, in the same order as OnLoadList: adx buttons off, work
// inside the guarded block, then rows, fields and the box.
void RelinkerDialog::RunReload(const std::function<LoadOutcome(RelinkerFeedback&)>& reload, const char* statusText)
{
    SetAdxButtonsEnabled(false);
    LoadOutcome outcome;
    {
        CommandControls controls(BusyControls());
        DialogFeedback feedback(m_statusBar, m_progressHost, ids::kWorkSkin);
        feedback.SetStatusText(ids::kPaneStatus, statusText);
        outcome = reload(feedback);
        if (outcome.nameRefused)
            RefuseListName(controls);
    }
    RowsChanged();
    ShowMasterFields();
    ShowListFields();
    // Load needs outcome.ok here. This accepts any outcome except a refused name, so after another
    // failure the buttons still follow hasAdxRows.
    SetAdxButtonsEnabled(!outcome.nameRefused && m_list.hasAdxRows);
    ShowOutcome(outcome);
}

void RelinkerDialog::OnLoadHash(wxCommandEvent&)
{
    // Read before RunReload starts; the lambda can refer to it because RunReload calls it before
    // returning.
    const HashChoice choice = HashChoiceForItem(m_algorithm->GetSelection());
    RunReload([&](RelinkerFeedback& feedback) { return LoadHashFile(m_list, choice, feedback); },
              "Please Wait...Loading Hash");
}

void RelinkerDialog::OnCreateSfv(wxCommandEvent&)
{
    const HashChoice choice = HashChoiceForItem(m_algorithm->GetSelection());
    RunReload([&](RelinkerFeedback& feedback) { return CreateSfvFile(m_list, choice, feedback); },
              "Please Wait...Create SFV File");
}

void RelinkerDialog::OnSaveHash(wxCommandEvent&)
{
    // Uses RunSave because this writes a file: the list is not read again, and no hash choice is
    // passed.
    RunSave([this](RelinkerFeedback& feedback) { return SaveHashFile(m_list, feedback); },
            "Please Wait...Saving Hash File");
}

} // namespace kelvo::relinker
