/*
 * Sets up the relinker dialog and holds the state its commands share: the chosen list, its rows
 * and the tick boxes. A list is chosen by ChooseList, which empties the rows and enables the
 * buttons; commands then change m_list and call RowsChanged so that the view follows. While a
 * command runs, the controls from BusyControls are disabled, and its CommandOutcome ends in
 * ShowOutcome. Some handlers pump events as they work, so other handlers can run in the middle of
 * them.
 */
#include "RelinkerDialog.h"

#include "RelinkerIds.h"
#include "RowImages.h"

#include "AboutDialog.h"
#include "DisplayText.h"
#include "MessageBoxes.h"
#include "MessagePump.h"
#include "ResourceImage.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/imaglist.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <climits>
#include <unistd.h>

namespace kelvo::relinker {

namespace {

constexpr unsigned kBackgroundId = 382;
constexpr int kDialogIconId = 128;
constexpr int kHoverCursorId = 493;
// The template's size in dialog units, and the smallest window the user may drag.
const wxSize kTemplateSize{383, 302};
const wxSize kSmallestWindow{575, 453};

// Keeps a plain pointer to the dialog, which owns this target through SetDropTarget and so
// outlives it.
class ListDropTarget : public wxFileDropTarget {
public:
    explicit ListDropTarget(RelinkerDialog* dialog) : m_dialog(dialog) {}

    // The return value tells the drag source whether the drop was taken.
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        std::vector<std::string> paths;
        for (const wxString& name : names)
            paths.emplace_back(name.fn_str());
        return m_dialog->TakeDroppedFiles(paths);
    }

private:
    RelinkerDialog* m_dialog;
};

} // namespace

RelinkerDialog::RelinkerDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "LBA Relinker", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX)
{
    // The font comes before everything else, since the controls inherit it and
    // ConvertDialogToPixels measures by it. The controls must exist before InitialiseState fills
    // them.
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    BuildControls();
    InitialiseState();

    Bind(wxEVT_BUTTON, &RelinkerDialog::OnOpenList, this, ids::kOpen);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnLoadList, this, ids::kLoad);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnSaveList, this, ids::kSave);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnSelectMaster, this, ids::kSelect);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnRelink, this, ids::kRelink);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnPosition, this, ids::kPosition);
    // Both ADX buttons share one handler, which tells the direction by the event's id.
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnAdxBatchFile, this, ids::kAdx2Wav);
    Bind(wxEVT_BUTTON, &RelinkerDialog::OnAdxBatchFile, this, ids::kWav2Adx);
    Bind(wxEVT_CHECKBOX, &RelinkerDialog::OnTickAllRows, this, ids::kTickAllRows);
    Bind(wxEVT_CHECKBOX, &RelinkerDialog::OnTickHighlightedRows, this, ids::kTickHighlightedRows);
    // Bound on the list view itself, so a context menu request elsewhere in the dialog does not
    // reach this handler.
    m_rowList->Bind(wxEVT_CONTEXT_MENU, &RelinkerDialog::OnListContextMenu, this);

    // Covers the whole id range from kMoveUp to kSwapRows, so an id placed between these two
    // reaches OnPositionCommand as well.
    Bind(wxEVT_MENU, &RelinkerDialog::OnPositionCommand, this, ids::kMoveUp, ids::kSwapRows);
    Bind(wxEVT_MENU, &RelinkerDialog::OnSelectMaster, this, ids::kUseAsMaster);
    Bind(wxEVT_MENU, &RelinkerDialog::OnRelink, this, ids::kRelinkToMaster);
    Bind(wxEVT_MENU, &RelinkerDialog::OnExtractSelected, this, ids::kExtractSelected);
    Bind(wxEVT_MENU, &RelinkerDialog::OnReplaceWithDummy, this, ids::kReplaceWithDummy);
    Bind(wxEVT_MENU, &RelinkerDialog::OnReplaceWithMaster, this, ids::kReplaceWithMaster);
    Bind(wxEVT_MENU, &RelinkerDialog::OnInjectSelected, this, ids::kInjectSelected);
    Bind(wxEVT_MENU, &RelinkerDialog::OnLoadHash, this, ids::kLoadHash);
    Bind(wxEVT_MENU, &RelinkerDialog::OnSaveHash, this, ids::kSaveHash);
    Bind(wxEVT_MENU, &RelinkerDialog::OnCreateSfv, this, ids::kCreateSfv);
    for (int id : {ids::kUseNameForSearch, ids::kUseHashForSearch, ids::kUseFileIdForSearch})
        Bind(wxEVT_MENU, &RelinkerDialog::OnUseForSearch, this, id);
    for (int id : {ids::kSearchNameRight, ids::kSearchNameLeft, ids::kSearchHash, ids::kSearchFileId})
        Bind(wxEVT_MENU, &RelinkerDialog::OnSearch, this, id);
    Bind(wxEVT_MENU, &RelinkerDialog::OnScanFileTypes, this, ids::kScanFileTypes);

    // The window takes ownership of the drop target and deletes it.
    SetDropTarget(new ListDropTarget(this));
}

RelinkerDialog::~RelinkerDialog()
{
    // The list view holds references to m_list and m_rowImages, members that
    // go before wxDialog would destroy the children. Its own handlers must
    // not hear the events its base class sends while it is torn down.
    m_rowList->SetEvtHandlerEnabled(false);
    // Destroys the children now, while the members they refer to are still alive.
    DestroyChildren();
}

// Fills the controls BuildControls made and brings the dialog to its state without a list. The
// folder must end in a slash because file names are appended directly: "/data" becomes "/data/",
// while the root "/" already has one, which the test of current[1] detects. If getcwd fails, the
// folder stays as it was.
void RelinkerDialog::InitialiseState()
{
    // The list folder starts at the current folder (the main window moved there).
    // getcwd, not wxGetCwd: a folder removed under us is no error box.
    if (char current[PATH_MAX]; ::getcwd(current, sizeof current))
        m_list.folder = std::string(current) + (current[1] ? "/" : "");
    m_list.listName.clear();
    ShowListFields();

    for (wxWindow* button : {static_cast<wxWindow*>(m_select), static_cast<wxWindow*>(m_relink),
                             static_cast<wxWindow*>(m_load), static_cast<wxWindow*>(m_save)})
        button->Disable();
    // The ADX buttons have their own switch: choosing a list does not enable them with the others.
    SetAdxButtonsEnabled(false);

    for (int pane = 0; pane < ids::kPanePercent; ++pane)
        m_statusBar->SetStatusText(wxString(), pane);
    m_statusBar->SetStatusText("0%", ids::kPanePercent);

    m_dummySize->SetSelection(0);
    m_algorithm->SetSelection(0);

    m_rowImages = MakeRowImages();
    // SetImageList leaves ownership with m_rowImages, which must therefore outlive the list view's
    // use of it.
    m_rowList->SetImageList(m_rowImages.get(), wxIMAGE_LIST_SMALL);
    // The columns must exist before the saved widths can be applied to them.
    m_rowList->SetColumns(kColumnSpec);
    if (wxConfigBase* profile = wxConfigBase::Get())
        m_rowList->LoadColumnWidths(*profile);

    const wxCursor hover = LoadCursorResource(kHoverCursorId, wxPoint(1, 1));
    const std::pair<CThemedButton*, int> buttonIcons[] = {
        {m_open, 290}, {m_select, 291}, {m_relink, 292}, {m_load, 294}, {m_save, 295},
        {m_exit, 296}, {m_position, 327}, {m_adx2wav, 333}, {m_wav2adx, 334},
    };
    for (const auto& [button, iconId] : buttonIcons) {
        button->SetThemeHelper(&m_themeHelper);
        button->SetStateIcons(iconId, CSkinButton::kNoIdleIcon);
        button->SetHoverCursor(hover);
        // With its icon the caption may need more than the template's size.
        wxSize least = button->GetMinSize();
        // IncTo only enlarges, so a button keeps at least its template size.
        least.IncTo(button->GetBestSize());
        button->SetMinSize(least);
    }
    SetAffirmativeId(wxID_OK);
    SetDefaultItem(m_exit);

    wxImage icon;
    if (LoadResourceImage("ICON", kDialogIconId, icon)) {
        wxIcon dialogIcon;
        dialogIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(dialogIcon);
    }

    // The paint handler is bound only if the image loaded; otherwise the dialog keeps its normal
    // background. wxBG_STYLE_PAINT stops the separate erasing that would flicker, and
    // wxAutoBufferedPaintDC requires it.
    if (m_background.LoadFromResource(kBackgroundId)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &RelinkerDialog::OnPaint, this);
    }

    SetMinSize(kSmallestWindow);
    // The size grows to the largest of three, each direction for itself: the template, what the
    // controls need and the smallest window. Centring comes last because it depends on the final
    // size.
    wxSize size = ConvertDialogToPixels(kTemplateSize);
    size.IncTo(GetBestSize());
    size.IncTo(kSmallestWindow);
    SetSize(size);
    Layout();
    CentreOnParent();
}

void RelinkerDialog::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    // An image cannot be scaled to a width or height of zero.
    if (client.x <= 0 || client.y <= 0)
        return;
    // The scaled copy is kept until the client size changes, so ordinary repaints skip the costly
    // scaling. It is made from the original each time, so repeated resizing does not add up
    // losses.
    if (!m_scaledBackground.IsOk() || m_scaledBackground.GetSize() != client)
        m_scaledBackground = wxBitmap(m_background.GetBitmap().ConvertToImage().Scale(client.x, client.y));
    dc.DrawBitmap(m_scaledBackground, 0, 0, false);
}

bool RelinkerDialog::TakeDroppedFiles(const std::vector<std::string>& paths)
{
    // Open is off only while a command runs; a drop then would pull the list away from it.
    if (!m_acceptDrops || !m_open->IsEnabled() || paths.empty())
        return false;
    // Only the first of several dropped files is used.
    const std::string& path = paths.front();
    const std::size_t slash = path.rfind('/');
    // "/data/a.txt" splits into "/data/" and "a.txt"; a bare "a.txt" gets the folder "./". Either
    // way the folder ends in a slash, as m_list.folder needs.
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    ChooseList(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));

    // The next opening of the dialog starts in this folder; a folder that
    // cannot be entered only loses that.
    [[maybe_unused]] const int entered = ::chdir(folder.c_str());
    if (wxConfigBase* profile = wxConfigBase::Get())
        profile->Write("/Version 2.0/LastDir", wxString(folder.c_str(), wxConvFile));
    // One drop is taken, and later ones are refused until m_acceptDrops is set again, as
    // RefuseListName does.
    m_acceptDrops = false;
    return true;
}

void RelinkerDialog::ChooseList(const std::string& folder, const std::string& listName)
{
    m_list.folder = folder;
    m_list.listName = listName;
    ShowListFields();
    // The rows belong to the previous list, so they go at once. The new list is only named here,
    // not read.
    m_list.rows.DeleteAllRows();
    RowsChanged();
    for (wxWindow* button : {static_cast<wxWindow*>(m_select), static_cast<wxWindow*>(m_relink),
                             static_cast<wxWindow*>(m_load), static_cast<wxWindow*>(m_save)})
        button->Enable();
    Refresh();
}

void RelinkerDialog::OnTickAllRows(wxCommandEvent&)
{
    // The state is stored before events are pumped, so a click handled meanwhile cannot change
    // what this call applies to the rows unless it runs this handler itself and stores a new
    // state.
    m_tickAllState = m_tickAll->IsChecked();
    PumpMessages();
    TickAllRows(m_tickAllState);
}

void RelinkerDialog::TickAllRows(bool ticked)
{
    const std::size_t count = m_list.rows.RowCount();
    for (std::size_t row = 0; row < count; ++row)
        m_list.rows.SetTicked(row, ticked);
    // The view is told once after the loop, not for each row.
    RowsChanged();
}

void RelinkerDialog::OnTickHighlightedRows(wxCommandEvent&)
{
    m_tickHighlightedState = m_tickHighlighted->IsChecked();
    // The search starts after row -1, thus at row 0, and each step continues after the last hit
    // until a negative result ends it.
    for (long row = m_list.rows.FindNextRow(kRowSelected, -1); row >= 0;
         row = m_list.rows.FindNextRow(kRowSelected, row)) {
        m_list.rows.SetTicked(static_cast<std::size_t>(row), m_tickHighlightedState);
        PumpMessages();
    }
    RowsChanged();
}

void RelinkerDialog::ClearTickBoxes()
{
    // The boxes only show unticked; the rows keep their ticks.
    if (m_tickAllState)
        m_tickAll->SetValue(false);
    if (m_tickHighlightedState)
        m_tickHighlighted->SetValue(false);
}

// The status pane is settled before the box opens, so it is right while the box waits. A failure
// with a box puts its text there. Otherwise only a pane that still begins with "Please Wait" is
// changed, to "Done" or "Stopped", and other text stays. An outcome without a box ends after that.
void RelinkerDialog::ShowOutcome(const CommandOutcome& outcome)
{
    // Every command ends here: a refusal or failure replaces its wait text,
    // and so does a success whose core left one.
    if (!outcome.ok && outcome.box != CommandOutcome::Box::None)
        m_statusBar->SetStatusText(StoppedPaneText(ToDisplayText(outcome.text)), ids::kPaneStatus);
    else if (m_statusBar->GetStatusText(ids::kPaneStatus).StartsWith("Please Wait"))
        m_statusBar->SetStatusText(outcome.ok ? "Done" : "Stopped", ids::kPaneStatus);
    if (outcome.box == CommandOutcome::Box::None)
        return;
    const long icon = outcome.box == CommandOutcome::Box::Warning ? wxICON_WARNING : wxICON_INFORMATION;
    const wxString caption = outcome.caption.empty() ? GetTitle() : ToDisplayText(outcome.caption);
    ShowMessageBox(this, ToDisplayText(outcome.text), caption, wxOK | icon);
}

void RelinkerDialog::ShowMasterFields()
{
    // ChangeValue sends no text event, unlike SetValue on a text control, so filling the fields
    // does not look like typing.
    m_masterNumber->ChangeValue(ToDisplayText(m_list.master.number));
    m_masterStartLba->ChangeValue(ToDisplayText(m_list.master.decStartLba));
    m_masterFileSize->ChangeValue(ToDisplayText(m_list.master.decFileSize));
    m_masterFileName->ChangeValue(ToDisplayText(m_list.master.fileName));
}

void RelinkerDialog::ShowListFields()
{
    m_folderField->ChangeValue(ToDisplayText(m_list.folder));
    m_listNameField->ChangeValue(ToDisplayText(m_list.listName));
    m_sectorLba->SetValue(m_list.sectorLba);
}

void RelinkerDialog::SetAdxButtonsEnabled(bool enabled)
{
    m_adx2wav->Enable(enabled);
    m_wav2adx->Enable(enabled);
}

void RelinkerDialog::RowsChanged()
{
    m_rowList->RowsChanged();
}

// The controls to disable while a command runs. m_open must stay among them, since
// TakeDroppedFiles takes a disabled Open button as the sign of a running command. The ADX buttons
// are left out; OnAdxBatchFile adds them itself.
std::vector<wxWindow*> RelinkerDialog::BusyControls() const
{
    return {m_open, m_select, m_relink, m_load, m_save, m_position, m_exit, m_tickAll, m_tickHighlighted, m_rowList};
}

// Call this while the command's guard is still alive, as the buttons stay off only by being
// removed from it. Open comes back when the guard ends, and drops are allowed again, so the user
// can choose another list either way; ChooseList then enables the four buttons.
void RelinkerDialog::RefuseListName(CommandControls& controls)
{
    for (wxWindow* control : {static_cast<wxWindow*>(m_select), static_cast<wxWindow*>(m_relink),
                              static_cast<wxWindow*>(m_load), static_cast<wxWindow*>(m_save)})
        controls.KeepDisabled(control);
    m_acceptDrops = true;
}

int RunRelinkerDialog(wxWindow* parent)
{
    // The dialog lives on the stack, so its list and rows are gone on return. ShowModal blocks
    // until it is closed.
    RelinkerDialog dialog(parent);
    return dialog.ShowModal();
}

} // namespace kelvo::relinker
