// The dialog's controls, laid out by sizers in the arrangement of its
// template: list fields and "Open" on top, the command groups under them, the
// master fields, the tick boxes and search fields, then the list, the
// progress strip and the status bar. On resize the list grows, the right-hand
// buttons follow the right edge and the folder and master name fields widen.
#include "RelinkerDialog.h"

#include "RelinkerIds.h"

#include "SortableListCtrl.h"
#include "ThemedButton.h"
#include "TextFit.h"
#include "UpperCaseField.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace kelvo::relinker {

namespace {

// Creates the dialog's controls once and stacks them in one vertical sizer. BuildControls runs the
// three row builders in order, then adds the list, the progress strip and the status bar, so the
// order of the calls is the order on screen. Each builder makes its controls, stores them in the
// dialog's members and hands its finished row to the column. The command handlers use those
// members directly, so the builders must have run before a handler does. Controls inside a
// captioned frame have its static box as parent, not the dialog.
constexpr int kGap = 3;

// Adds a text field to a captioned box and returns it, so the caller can keep the pointer. The
// field is a child of the static box, as wxStaticBoxSizer expects of the controls it holds. The
// proportion counts in the box's vertical direction: with 0 the field keeps its own height, while
// Expand still gives it the full width.
wxTextCtrl* AddField(wxStaticBoxSizer* box, wxWindowID id, long style, int proportion = 1)
{
    auto* field = new wxTextCtrl(box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxDefaultSize,
                                 style | wxBORDER_STATIC);
    box->Add(field, wxSizerFlags(proportion).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 2));
    return field;
}

// Makes a vertical box with a caption and a minimum width in dialog units. It belongs to no sizer
// yet, so the caller has to add it to one.
wxStaticBoxSizer* MakeBox(wxWindow* parent, const wxString& caption, int widthDlu)
{
    // The wider of two widths wins: if 55 units come to 90 pixels and the caption needs 100, the
    // minimum is 100. A width of 0 or less leaves the caption alone to decide.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
    // Never narrower than its title.
    const int width = std::max(widthDlu > 0 ? parent->ConvertDialogToPixels(wxSize(widthDlu, -1)).x : 0,
                               TextWidthFor(box->GetStaticBox(), {caption}));
    // Only the width is fixed; -1 leaves the height to the contents.
    box->SetMinSize(width, -1);
    return box;
}

} // namespace

// Builds the whole window from top to bottom and ends by installing the sizer. The row builders
// only append to the column they are given, so swapping two calls swaps the rows on screen.
void RelinkerDialog::BuildControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    BuildTopRows(column);
    BuildMasterRow(column);
    BuildTickAndSearchRow(column);

    m_rowList = new kelvo::SortableListCtrl(this, ids::kRowList, m_list.rows, true);
    column->Add(m_rowList, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, kGap));

    // The panel is 8 dialog units high and takes its width from Expand. It stays empty here;
    // commands that show progress pass it to DialogFeedback.
    m_progressHost = new wxPanel(this, ids::kProgressHost, wxDefaultPosition,
                                 ConvertDialogToPixels(wxSize(-1, 8)), wxBORDER_STATIC);
    column->Add(m_progressHost, wxSizerFlags().Expand().Border(wxALL, kGap));

    m_statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE);
    // The file pane (folders and paths) takes what the others leave; they
    // are as wide as their longest texts.
    const int widths[ids::kPaneCount] = {
        -1,
        TextWidthFor(m_statusBar, {"9999999999 bytes", "999999 File(s)"}),
        TextWidthFor(m_statusBar, {"Please Wait...Saving Hash File", "Please Wait...Create SFV File",
                                   "Please Wait...Relinking File", "Done Loading Text File", "Stopped: Code 9999"}),
        TextWidthFor(m_statusBar, {"100%"}),
    };
    // The widths are matched to panes by position, so their order has to follow the pane ids:
    // file, bytes, status, percent. A width of -1 marks the pane that takes the remaining space. A
    // longer status text needs its string in the list above, or the pane may cut it off.
    m_statusBar->SetFieldsCount(ids::kPaneCount, widths);
    column->Add(m_statusBar, wxSizerFlags().Expand());

    // The hash commands read the algorithm from a list the user never sees;
    // it stays at its first item.
    m_algorithm = new wxChoice(this, ids::kAlgorithm);
    // OnLoadHash and OnCreateSfv pass the selected item's index, not its text, to
    // HashChoiceForItem. Inserting or moving a name here therefore shifts what the later indexes
    // mean.
    for (const char* name : {"CRC32", "GOSTHash", "MD2", "MD4", "MD5", "SHA-1", "SHA-2 256", "SHA-2 384", "SHA-2 512"})
        m_algorithm->Append(name);
    m_algorithm->Hide();
    m_algorithm->Disable();

    // From here the dialog owns the column and, through it, the nested sizers.
    SetSizer(column);
}

// Builds two rows. In the first, only the folder box has a proportion, so it takes the extra width
// while the name box and the button keep theirs.
void RelinkerDialog::BuildTopRows(wxSizer* column)
{
    // "Text File Path", "Text File" and "Open".
    auto* files = new wxBoxSizer(wxHORIZONTAL);
    auto* folderBox = MakeBox(this, "Text File Path", 185);
    m_folderField = AddField(folderBox, ids::kFolderField, wxTE_READONLY, 0);
    files->Add(folderBox, wxSizerFlags(1).Expand());
    auto* nameBox = MakeBox(this, "Text File", 90);
    m_listNameField = AddField(nameBox, ids::kListNameField, wxTE_READONLY, 0);
    files->Add(nameBox, wxSizerFlags().Expand().Border(wxLEFT, kGap));
    m_open = new CThemedButton(this, ids::kOpen, "Open", wxDefaultPosition, ConvertDialogToPixels(wxSize(41, 14)));
    // The boxes are taller than the button because of their captions; aligning it to the bottom
    // puts it beside the fields instead of the titles.
    files->Add(m_open, wxSizerFlags().Bottom().Border(wxLEFT | wxRIGHT, kGap));
    column->Add(files, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, kGap * 2));

    // "Main", "BatFile Creator" and "Dummy/Level".
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(50, 14));
    auto* mainBox = MakeBox(this, "Main", 185);
    auto* mainRow = new wxBoxSizer(wxHORIZONTAL);
    m_load = new CThemedButton(mainBox->GetStaticBox(), ids::kLoad, "Load", wxDefaultPosition, buttonSize);
    m_save = new CThemedButton(mainBox->GetStaticBox(), ids::kSave, "Save", wxDefaultPosition, buttonSize);
    // wxDialog itself closes on a command with wxID_OK, and the class declares no handler for this
    // button.
    m_exit = new CThemedButton(mainBox->GetStaticBox(), wxID_OK, "Exit", wxDefaultPosition, buttonSize);
    for (auto* button : {m_load, m_save, m_exit})
        mainRow->Add(button, wxSizerFlags().Border(wxALL, kGap));
    mainBox->Add(mainRow, wxSizerFlags().Center());
    commands->Add(mainBox, wxSizerFlags().Expand());

    auto* batchBox = MakeBox(this, "BatFile Creator", 110);
    auto* batchRow = new wxBoxSizer(wxHORIZONTAL);
    const wxSize batchButton = ConvertDialogToPixels(wxSize(46, 14));
    m_adx2wav = new CThemedButton(batchBox->GetStaticBox(), ids::kAdx2Wav, "adx2wav", wxDefaultPosition, batchButton);
    m_wav2adx = new CThemedButton(batchBox->GetStaticBox(), ids::kWav2Adx, "wav2adx", wxDefaultPosition, batchButton);
    batchRow->Add(m_adx2wav, wxSizerFlags().Border(wxALL, kGap));
    batchRow->Add(m_wav2adx, wxSizerFlags().Border(wxALL, kGap));
    batchBox->Add(batchRow, wxSizerFlags().Center());
    commands->Add(batchBox, wxSizerFlags().Expand().Border(wxLEFT, kGap));

    auto* dummyBox = MakeBox(this, "Dummy/Level", 55);
    m_dummySize = new wxChoice(dummyBox->GetStaticBox(), ids::kDummySize);
    m_dummySize->Append("0 byte");
    // Each item's index equals its number of bytes: index 0 is "0 byte" and index 16 is "16
    // bytes". OnReplaceWithDummy uses the index as the size, so an item added in front would
    // change every size.
    for (int bytes = 1; bytes <= 16; ++bytes)
        m_dummySize->Append(wxString::Format("%d bytes", bytes));
    dummyBox->Add(m_dummySize, wxSizerFlags().Expand().Border(wxALL, 2));
    commands->Add(dummyBox, wxSizerFlags().Expand().Border(wxLEFT, ConvertDialogToPixels(wxSize(20, 0)).x));
    // Without Expand the row keeps its natural width, so these groups stay at the left when the
    // dialog widens.
    column->Add(commands, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, kGap * 2));
}

// Builds the frame with the master row's values and its two buttons. The fields are read-only;
// ShowMasterFields is called after the commands that can change the master.
void RelinkerDialog::BuildMasterRow(wxSizer* column)
{
    auto* reindexBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Reindex Path");
    wxWindow* frame = reindexBox->GetStaticBox();
    // Each value gets its own captioned box inside the frame, so the frame is the parent of that
    // box and the box the parent of the field. The proportion passed in is that of the box in the
    // horizontal frame; only FileName passes 1 and so takes the extra width.
    auto addMasterField = [&](const wxString& caption, wxWindowID id, long style, int proportion) {
        auto* box = MakeBox(frame, caption, 67);
        wxTextCtrl* field = AddField(box, id, wxTE_READONLY | style, 0);
        reindexBox->Add(box, wxSizerFlags(proportion).Expand());
        return field;
    };
    m_masterNumber = addMasterField("Number", ids::kMasterNumber, wxTE_CENTRE, 0);
    m_masterStartLba = addMasterField("StartLba", ids::kMasterStartLba, wxTE_CENTRE, 0);
    m_masterFileSize = addMasterField("FileSize", ids::kMasterFileSize, wxTE_CENTRE, 0);
    m_masterFileName = addMasterField("FileName", ids::kMasterFileName, 0, 1);

    auto* masterButtons = new wxBoxSizer(wxVERTICAL);
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(47, 12));
    m_select = new CThemedButton(frame, ids::kSelect, "Select", wxDefaultPosition, buttonSize);
    m_relink = new CThemedButton(frame, ids::kRelink, "Relink", wxDefaultPosition, buttonSize);
    masterButtons->Add(m_select, wxSizerFlags().Border(wxBOTTOM, 2));
    masterButtons->Add(m_relink);
    reindexBox->Add(masterButtons, wxSizerFlags().Center().Border(wxLEFT, kGap));
    column->Add(reindexBox, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, kGap));
}

// Puts the tick boxes, the search fields and the "Position" button side by side in one row.
void RelinkerDialog::BuildTickAndSearchRow(wxSizer* column)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* ticks = new wxBoxSizer(wxVERTICAL);
    m_tickAll = new wxCheckBox(this, ids::kTickAllRows, "Row");
    m_tickHighlighted = new wxCheckBox(this, ids::kTickHighlightedRows, "Highlighted Row");
    m_sectorLba = new wxCheckBox(this, ids::kSectorLba, "Sector LBA");
    m_sectorLba->Disable();
    m_sectorLba->SetToolTip("This check Only for *.ISO-LBA.TXT");
    for (auto* box : {m_tickAll, m_tickHighlighted, m_sectorLba})
        ticks->Add(box, wxSizerFlags().Border(wxBOTTOM, 1));
    row->Add(ticks, wxSizerFlags().Border(wxRIGHT, kGap));

    // Adds one search box to the row, so the order of the calls is the order from left to right.
    // Each field gets KeepUpperCase, including the two that start disabled.
    auto addSearchField = [&](const wxString& caption, wxWindowID id, int widthDlu, bool enabled) {
        auto* box = MakeBox(this, caption, widthDlu);
        wxTextCtrl* field = AddField(box, id, 0, 0);
        KeepUpperCase(field);
        field->Enable(enabled);
        row->Add(box, wxSizerFlags().Expand());
        return field;
    };
    m_nameSearch = addSearchField("Find File Name", ids::kNameSearch, 94, true);
    // Only the fill commands of the row menu write these two.
    m_hashSearch = addSearchField("Find File Hash", ids::kHashSearch, 67, false);
    m_fileIdSearch = addSearchField("Find File ID", ids::kFileIdSearch, 69, false);

    // The spacer takes all the spare width, which keeps "Position" at the right edge.
    row->AddStretchSpacer();
    m_position = new CThemedButton(this, ids::kPosition, "Position", wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(47, 14)));
    row->Add(m_position, wxSizerFlags().Bottom().Border(wxRIGHT, kGap));
    column->Add(row, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, kGap));
}

} // namespace kelvo::relinker
