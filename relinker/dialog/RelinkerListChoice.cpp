// Choosing a list ("Open"), reading it ("Load") and writing it back ("Save").
#include "RelinkerDialog.h"

#include "DialogFeedback.h"
#include "RelinkerIds.h"

#include "relinker/list/LoadList.h"
#include "relinker/list/SaveList.h"

#include "MessageBoxes.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace kelvo::relinker {

namespace {

// Picks a list file, reads it into the shared m_list and writes it back. Open remembers the path
// under this profile key and passes folder and name to ChooseList; it does not call LoadList,
// which is left to Load. Load and Save run with the conflicting controls off and show their box
// only after the block that holds the guards has ended. The adx buttons go off at the start of
// Open and Load and come back only while m_list.hasAdxRows is set.
constexpr char kLastDirKey[] = "/Version 2.0/LastDir";

// Open stores the chosen file there, a drop its folder; the dialog starts in
// the folder either way.
wxString StartFolder()
{
    wxConfigBase* profile = wxConfigBase::Get();
    const wxString lastDir = profile ? profile->Read(kLastDirKey, "./") : wxString("./");
    if (wxDirExists(lastDir))
        return lastDir;
    // The saved value is no existing folder, so it is treated as a file path: "/data/lists/a.txt"
    // gives "/data/lists". A bare "a.txt" has no folder part and falls back to "./".
    const wxString folder = wxPathOnly(lastDir);
    return folder.empty() ? wxString("./") : folder;
}

} // namespace

void RelinkerDialog::OnOpenList(wxCommandEvent&)
{
    SetAdxButtonsEnabled(false);
    wxFileDialog chooser(this, wxFileSelectorPromptStr, StartFolder(), wxString(),
                         "Text Documents (*.txt)|*.txt;*.TXT;*new;*NEW|All files (*.*)|*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) {
        ShowMessageBox(this, "You cancelled.", "No File Chosen", wxOK | wxICON_INFORMATION);
        // The list loaded before is still there.
        if (m_list.hasAdxRows)
            SetAdxButtonsEnabled(true);
        return;
    }

    const wxString path = chooser.GetPath();
    if (wxConfigBase* profile = wxConfigBase::Get())
        profile->Write(kLastDirKey, path);
    const wxFileName name(path);
    // Both flags describe the list chosen before. Later handlers read hasAdxRows to decide whether
    // the adx buttons come back.
    m_list.sectorLba = false;
    m_list.hasAdxRows = false;
    // The folder keeps its trailing separator: "/data/lists/a.txt" is passed as "/data/lists/" and
    // "a.txt".
    ChooseList(std::string(name.GetPathWithSep().fn_str()), std::string(name.GetFullName().fn_str()));
}

void RelinkerDialog::OnLoadList(wxCommandEvent&)
{
    SetAdxButtonsEnabled(false);
    LoadOutcome outcome;
    {
        CommandControls controls(BusyControls());
        DialogFeedback feedback(m_statusBar, m_progressHost, ids::kWorkSkin);
        feedback.SetStatusText(ids::kPaneStatus, "Please Wait...Loading");
        outcome = LoadList(m_list, feedback);
        // This has to happen inside the block, while the CommandControls object it changes still
        // exists.
        if (outcome.nameRefused)
            RefuseListName(controls);
    }
    RowsChanged();
    ShowMasterFields();
    ShowListFields();
    SetAdxButtonsEnabled(outcome.ok && m_list.hasAdxRows);
    ShowOutcome(outcome);
}

void RelinkerDialog::RunSave(const std::function<CommandOutcome(RelinkerFeedback&)>& save, const char* statusText)
{
    CommandOutcome outcome;
    {
        CommandControls controls(BusyControls());
        DialogFeedback feedback(m_statusBar, m_progressHost, ids::kSaveSkin);
        feedback.SetStatusText(ids::kPaneStatus, statusText);
        outcome = save(feedback);
    }
    // The guards are gone by now, so the box opens after the command's feedback has ended. The
    // rows are not refreshed and the adx buttons are not set here.
    ShowOutcome(outcome);
}

void RelinkerDialog::OnSaveList(wxCommandEvent&)
{
    RunSave([this](RelinkerFeedback& feedback) { return SaveList(m_list, feedback); }, "Please Wait...Saving File");
}

} // namespace kelvo::relinker
