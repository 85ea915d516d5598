// The "LBA Relinker" dialog: one entry list in a list view, the master row,
// and the commands that work on the ticked rows.
//
// The dialog only gathers the user's answers (files, Yes/No), calls the
// GUI-free cores of relinker/ and shows the box they return. While a command
// runs, the controls it could conflict with are disabled; they come back on
// every way out.
#pragma once

#include "relinker/list/LoadList.h"
#include "relinker/list/RelinkerList.h"

#include "CommandControls.h"
#include "DibImage.h"
#include "UxThemeHelper.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CThemedButton;
class wxCheckBox;
class wxChoice;
class wxImageList;
class wxMenu;
class wxStatusBar;
class wxTextCtrl;

namespace kelvo {
class SortableListCtrl;
}

namespace kelvo::relinker {


class RelinkerDialog : public wxDialog {
public:
    explicit RelinkerDialog(wxWindow* parent);
    ~RelinkerDialog() override;

    RelinkerList& List() { return m_list; }
    kelvo::SortableListCtrl* RowList() const { return m_rowList; }
    wxStatusBar* StatusBar() const { return m_statusBar; }

    // The row menu and the "Position" menu, as the dialog shows them.
    static std::unique_ptr<wxMenu> MakeRowMenu();
    // The position items are enabled for the rows' selection as it is now.
    static std::unique_ptr<wxMenu> MakePositionMenu(const SortableRows& rows);

    // A file dropped on the dialog (only the first of several counts).
    // False when the dialog does not take drops now.
    bool TakeDroppedFiles(const std::vector<std::string>& paths);

private:
    // RelinkerDialogLayout.cpp
    void BuildControls();
    void BuildTopRows(wxSizer* column);
    void BuildMasterRow(wxSizer* column);
    void BuildTickAndSearchRow(wxSizer* column);

    // RelinkerDialog.cpp
    void InitialiseState();
    void OnPaint(wxPaintEvent& event);
    void OnTickAllRows(wxCommandEvent& event);
    void OnTickHighlightedRows(wxCommandEvent& event);
    void TickAllRows(bool ticked);
    void ClearTickBoxes();
    void ShowOutcome(const CommandOutcome& outcome);
    void ShowMasterFields();
    void ShowListFields();
    void SetAdxButtonsEnabled(bool enabled);
    void RowsChanged();

    // RelinkerListChoice.cpp: Open and drops choose a list, Load reads it.
    void OnOpenList(wxCommandEvent& event);
    void ChooseList(const std::string& folder, const std::string& listName);
    void OnLoadList(wxCommandEvent& event);
    // Save and Save Hash write a file with the controls off, then show their box.
    void RunSave(const std::function<CommandOutcome(RelinkerFeedback&)>& save, const char* statusText);
    void OnSaveList(wxCommandEvent& event);

    // RelinkerMasterCommands.cpp: master, relink, row order.
    void OnSelectMaster(wxCommandEvent& event);
    void OnRelink(wxCommandEvent& event);
    void OnPosition(wxCommandEvent& event);
    void OnPositionCommand(wxCommandEvent& event);

    // RelinkerRowCommands.cpp: the row menu and its commands.
    void OnListContextMenu(wxContextMenuEvent& event);
    void ShowRowMenu();
    // Runs one command on the ticked rows with the controls off, then shows its box.
    void RunRowCommand(const std::function<CommandOutcome(RelinkerFeedback&)>& command, const wxColour& listColour,
                       bool adxAfter);
    void OnExtractSelected(wxCommandEvent& event);
    void OnReplaceWithDummy(wxCommandEvent& event);
    void OnReplaceWithMaster(wxCommandEvent& event);
    void OnInjectSelected(wxCommandEvent& event);
    // Load Hash and Create SFV read the list again, as Load does.
    void RunReload(const std::function<LoadOutcome(RelinkerFeedback&)>& reload, const char* statusText);
    void OnLoadHash(wxCommandEvent& event);
    void OnSaveHash(wxCommandEvent& event);
    void OnCreateSfv(wxCommandEvent& event);
    void OnUseForSearch(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnScanFileTypes(wxCommandEvent& event);
    void OnAdxBatchFile(wxCommandEvent& event);

    // What a running command disables: everything that could start another
    // command or change the rows under it (adx2wav and wav2adx follow their
    // own rule).
    std::vector<wxWindow*> BusyControls() const;
    // Load refused the list's name: only another choice of file helps now.
    void RefuseListName(CommandControls& controls);

    RelinkerList m_list;
    CUxThemeHelper m_themeHelper;
    CDibImage m_background;
    wxBitmap m_scaledBackground;
    std::unique_ptr<wxImageList> m_rowImages;

    wxTextCtrl* m_folderField = nullptr;
    wxTextCtrl* m_listNameField = nullptr;
    wxTextCtrl* m_masterNumber = nullptr;
    wxTextCtrl* m_masterStartLba = nullptr;
    wxTextCtrl* m_masterFileSize = nullptr;
    wxTextCtrl* m_masterFileName = nullptr;
    wxTextCtrl* m_nameSearch = nullptr;
    wxTextCtrl* m_hashSearch = nullptr;
    wxTextCtrl* m_fileIdSearch = nullptr;

    CThemedButton* m_open = nullptr;
    CThemedButton* m_select = nullptr;
    CThemedButton* m_relink = nullptr;
    CThemedButton* m_load = nullptr;
    CThemedButton* m_save = nullptr;
    CThemedButton* m_exit = nullptr;
    CThemedButton* m_position = nullptr;
    CThemedButton* m_adx2wav = nullptr;
    CThemedButton* m_wav2adx = nullptr;

    wxCheckBox* m_tickAll = nullptr;
    wxCheckBox* m_tickHighlighted = nullptr;
    wxCheckBox* m_sectorLba = nullptr;
    wxChoice* m_dummySize = nullptr;
    wxChoice* m_algorithm = nullptr;
    wxWindow* m_progressHost = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    kelvo::SortableListCtrl* m_rowList = nullptr;

    // The states last read from "Row" and "Highlighted Row".
    bool m_tickAllState = false;
    bool m_tickHighlightedState = false;
    // A drop is taken once per opening, and again after Load refused the name.
    bool m_acceptDrops = true;

};

// Runs the dialog modally; returns what ShowModal returned.
int RunRelinkerDialog(wxWindow* parent);

} // namespace kelvo::relinker
