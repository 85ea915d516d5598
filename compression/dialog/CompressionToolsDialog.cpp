// Building the compression tools window: its controls, laid out in dialog
// units, the status bar, the background picture and the drop target.
#include "CompressionToolsDialog.h"

#include "AboutDialog.h"
#include "DisplayText.h"
#include "PaneProgressBar.h"
#include "ResourceImage.h"
#include "SortableListCtrl.h"
#include "TextFit.h"
#include "ThemedButton.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace {

// The window's client area in dialog units, above the status bar.
const wxSize kClientSize{383, 166};

// Pictures among the program's resources; without them the window keeps its
// plain background and the buttons show only their captions.
constexpr unsigned kBackgroundId = 562;
constexpr int kWindowIconId = 559;
constexpr int kHoverCursorId = 546;
const wxPoint kCursorHotSpot{1, 1};
constexpr int kExitIconId = 571;
const wxColour kStatusBarColour(180, 180, 180);

struct CommandSpec {
    ToolCommand command;
    int id;
    int icon; // 0: a plain push button
    int x, y;
};

const CommandSpec kCommandSpecs[] = {
    {ToolCommand::ExtractFile, CompressionToolsDialog::kIdExtractFile, 0, 8, 95},
    {ToolCommand::AppendFile, CompressionToolsDialog::kIdAppendFile, 0, 51, 95},
    {ToolCommand::Zcf2Zdf, CompressionToolsDialog::kIdZcf2Zdf, 565, 101, 95},
    {ToolCommand::Zdf2Zcf, CompressionToolsDialog::kIdZdf2Zcf, 566, 144, 95},
    {ToolCommand::Iso2Cso, CompressionToolsDialog::kIdIso2Cso, 563, 194, 95},
    {ToolCommand::Cso2Iso, CompressionToolsDialog::kIdCso2Iso, 564, 237, 95},
    {ToolCommand::Iso2Dax, CompressionToolsDialog::kIdIso2Dax, 568, 194, 116},
    {ToolCommand::Dax2Iso, CompressionToolsDialog::kIdDax2Iso, 567, 237, 116},
};
const wxSize kCommandSize{41, 17};

// Drops go to the window while it is not busy.
class ToolDropTarget : public wxFileDropTarget {
public:
    explicit ToolDropTarget(CompressionToolsDialog* dialog) : m_dialog(dialog) {}

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override
    {
        return m_dialog->IsBusy() ? wxDragNone : wxFileDropTarget::OnDragOver(x, y, proposed);
    }

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        std::vector<std::string> paths;
        for (const wxString& file : files)
            paths.emplace_back(file.fn_str()); // file names stay bytes
        return m_dialog->DropFiles(paths);
    }

private:
    CompressionToolsDialog* m_dialog;
};

} // namespace

int RunCompressionToolsDialog(wxWindow* parent)
{
    CompressionToolsDialog dialog(parent);
    return dialog.ShowModal();
}

CompressionToolsDialog::CompressionToolsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "ZLIB 1.2.3", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background.LoadFromResource(kBackgroundId);

    BuildControls();
    FitControlsToTexts();
    BuildStatusBar();
    const wxSize client = m_fitClientSize;
    const int barHeight = m_statusBar->GetBestSize().y;
    SetClientSize(client.x, client.y + barHeight);
    m_statusBar->SetSize(0, client.y, client.x, barHeight);

    wxImage icon;
    if (LoadResourceImage("ICON", kWindowIconId, icon)) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(windowIcon);
    }
    SetDropTarget(new ToolDropTarget(this));
    CentreOnParent();

    Bind(wxEVT_PAINT, &CompressionToolsDialog::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CompressionToolsDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CompressionToolsDialog::OnCharHook, this);
    // Not skipped: the controls are placed by hand.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Refresh(false); });
}

CompressionToolsDialog::~CompressionToolsDialog()
{
    m_progressBar.reset();
    // An empty list has no focused row left to report while it is half
    // destroyed (wx's inner list window does that on its way out).
    m_fileList->SetItemCount(0);
    // The file list shows m_rows: it must go before the members do.
    DestroyChildren();
}

void CompressionToolsDialog::BuildControls()
{
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    const wxCursor hoverCursor = LoadCursorResource(kHoverCursorId, kCursorHotSpot);

    m_listBox = new wxStaticBox(this, wxID_ANY, "Drag and Drop Image or File into the list box", at(4, 2), size(375, 80));
    m_fileList = new kelvo::SortableListCtrl(this, kIdFileList, m_rows, false, at(9, 13), size(365, 64));
    m_fileList->SetWindowStyleFlag(m_fileList->GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
    m_fileList->SetColumns(kResultColumns);
    m_fileList->LoadColumnWidths(*wxConfigBase::Get());

    const char* groupTitles[] = {"Extract/Append zcf File", "compress/decompress file", "psp iso image",
                                 "dax/cso Compression Level"};
    const int groupX[] = {4, 97, 190, 283};
    for (int group = 0; group < 4; ++group)
        m_groupBoxes[group] = new wxStaticBox(this, wxID_ANY, groupTitles[group], at(groupX[group], 84),
                                              size(group == 3 ? 96 : 90, group == 3 ? 30 : 58));

    for (const CommandSpec& spec : kCommandSpecs) {
        const wxString caption = ToolCommandCaption(spec.command);
        const wxPoint position = at(spec.x, spec.y);
        const wxSize buttonSize = ConvertDialogToPixels(kCommandSize);
        wxControl* button = nullptr;
        if (spec.icon == 0) {
            button = new wxButton(this, spec.id, caption, position, buttonSize);
        } else {
            auto* themed = new CThemedButton(this, spec.id, caption, position, buttonSize);
            themed->SetThemeHelper(&m_themeHelper);
            themed->SetStateIcons(spec.icon, CSkinButton::kNoIdleIcon); // the caption stays without it
            themed->SetHoverCursor(hoverCursor);
            button = themed;
        }
        button->Bind(wxEVT_BUTTON, &CompressionToolsDialog::OnCommandButton, this);
        m_commandButtons[spec.command] = button;
    }
    // Only the two ZLF commands can be clicked before the first drop.
    EnableCommands({ToolCommand::ExtractFile, ToolCommand::AppendFile});

    m_zlfEndList = new wxChoice(this, kIdZlfEndList, at(8, 116), wxSize(size(82, 0).x, -1));
    for (const std::string& item : ZlfEndItems())
        m_zlfEndList->Append(item);
    m_zlfEndList->SetSelection(0);

    const char* modes[] = {"Mode 1", "Mode 2", "Mode 3"};
    const int modeIds[] = {kIdMode1, kIdMode2, kIdMode3};
    for (int i = 0; i < 3; ++i) {
        m_modeButtons[i] = new wxRadioButton(this, modeIds[i], modes[i], at(102, 113 + 9 * i),
                                             wxSize(size(40, 0).x, -1), i == 0 ? wxRB_GROUP : 0);
    }
    m_modeButtons[0]->SetValue(true);

    m_levelList = new wxChoice(this, kIdLevelList, at(288, 94), wxSize(size(86, 0).x, -1));
    for (const std::string& item : LevelListItems())
        m_levelList->Append(item);
    m_levelList->SetSelection(kInitialLevelItem);

    m_exitButton = new CThemedButton(this, wxID_OK, "Exit", at(283, 120), size(96, 20));
    m_exitButton->SetThemeHelper(&m_themeHelper);
    m_exitButton->SetStateIcons(kExitIconId, CSkinButton::kNoIdleIcon);
    m_exitButton->SetHoverCursor(hoverCursor);
    SetDefaultItem(m_exitButton);
    SetAffirmativeId(wxID_OK);

    // A plain window: GTK draws no edge around a static text.
    m_progressHost = new wxWindow(this, kIdProgressHost, at(4, 148), size(375, 12), wxBORDER_SUNKEN);
}

void CompressionToolsDialog::FitControlsToTexts()
{
    // The groups side by side, each control in its row at least as big as
    // its text needs in this font; the list, the bar and the window follow.
    const auto px = [this](int units) { return ConvertDialogToPixels(wxSize(units, units)); };
    const int margin = px(4).x, inner = px(5).x, gap = px(2).x, rowGap = px(2).y;
    const auto cmd = [this](ToolCommand command) { return static_cast<wxWindow*>(CommandButton(command)); };
    const std::vector<std::vector<wxWindow*>> rows[4] = {
        {{cmd(ToolCommand::ExtractFile), cmd(ToolCommand::AppendFile)}, {m_zlfEndList}},
        {{cmd(ToolCommand::Zcf2Zdf), cmd(ToolCommand::Zdf2Zcf)}, {m_modeButtons[0]}, {m_modeButtons[1]}, {m_modeButtons[2]}},
        {{cmd(ToolCommand::Iso2Cso), cmd(ToolCommand::Cso2Iso)}, {cmd(ToolCommand::Iso2Dax), cmd(ToolCommand::Dax2Iso)}},
        {{m_levelList}},
    };
    int x = margin, bottom = 0;
    const int top = m_groupBoxes[0]->GetPosition().y;
    for (int group = 0; group < 4; ++group) {
        wxStaticBox* box = m_groupBoxes[group];
        int y = top + GetCharHeight() + rowGap, right = x + box->GetTextExtent(box->GetLabel()).x + 2 * inner;
        for (const std::vector<wxWindow*>& row : rows[group]) {
            int left = x + inner, height = 0;
            for (wxWindow* control : row) {
                wxSize size = control->GetSize();
                size.IncTo(control->GetBestSize());
                control->SetSize(wxRect(wxPoint(left, y), size));
                left += size.x + gap;
                height = std::max(height, size.y);
            }
            right = std::max(right, left - gap + inner);
            y += height + rowGap;
        }
        const int boxBottom = std::max(box->GetRect().GetBottom(), y + rowGap);
        box->SetSize(wxRect(wxPoint(x, top), wxPoint(right, boxBottom)));
        bottom = std::max(bottom, boxBottom);
        x = right + margin;
    }
    // "Exit" under the level box, as wide as it.
    const wxRect levelBox = m_groupBoxes[3]->GetRect();
    wxSize exitSize(levelBox.width, m_exitButton->GetSize().y);
    exitSize.IncTo(m_exitButton->GetBestSize());
    m_exitButton->SetSize(wxRect(wxPoint(levelBox.x, levelBox.GetBottom() + 1 + margin), exitSize));
    bottom = std::max(bottom, m_exitButton->GetRect().GetBottom());

    const int width = std::max(ConvertDialogToPixels(kClientSize).x, x);
    const wxRect listBox = m_listBox->GetRect();
    m_listBox->SetSize(listBox.x, listBox.y, width - 2 * listBox.x, listBox.height);
    const wxRect list = m_fileList->GetRect();
    m_fileList->SetSize(list.x, list.y, width - 2 * list.x, list.height);
    const int hostHeight = m_progressHost->GetSize().y;
    m_progressHost->SetSize(margin, bottom + 1 + margin, width - 2 * margin, hostHeight);
    m_fitClientSize = wxSize(width, m_progressHost->GetRect().GetBottom() + 1 + margin);
}

void CompressionToolsDialog::BuildStatusBar()
{
    m_statusBar = new wxStatusBar(this, wxID_ANY, 0);
    // 200, 150 and 170 pixels at 1.5 pixels per dialog unit, scaled to this
    // window's font; the status pane at least as wide as its longest wait text.
    const auto scaled = [this](int pixels) { return ConvertDialogToPixels(wxSize(pixels * 2 / 3, 0)).x; };
    const int widths[] = {
        scaled(200),
        std::max(scaled(150), TextWidthFor(m_statusBar, {"9999999999 bytes", "9999999 Frames"})),
        std::max(scaled(170), TextWidthFor(m_statusBar, {"DeCompression CSO2ISO, please Wait",
                                                         "Stopped: existing file kept"})),
        -1,
    };
    m_statusBar->SetFieldsCount(4, widths);
    m_statusBar->SetBackgroundColour(kStatusBarColour);
    SetPane(kPanePercent, "0%");
}

void CompressionToolsDialog::SetPane(StatusPane pane, const CString& text)
{
    m_statusBar->SetStatusText(ToDisplayText(text.view()), pane);
}

wxString CompressionToolsDialog::PaneText(StatusPane pane) const
{
    return m_statusBar->GetStatusText(pane);
}

wxControl* CompressionToolsDialog::CommandButton(ToolCommand command) const
{
    const auto found = m_commandButtons.find(command);
    return found == m_commandButtons.end() ? nullptr : found->second;
}

void CompressionToolsDialog::EnableCommands(const std::vector<ToolCommand>& enabled)
{
    for (const auto& [command, button] : m_commandButtons)
        button->Enable(std::find(enabled.begin(), enabled.end(), command) != enabled.end());
}

ZcfMode CompressionToolsDialog::ChosenMode() const
{
    if (m_modeButtons[1]->GetValue())
        return ZcfMode::Raw;
    if (m_modeButtons[2]->GetValue())
        return ZcfMode::Mode3;
    return ZcfMode::Zlib;
}

void CompressionToolsDialog::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (m_background.IsEmpty() || client.x <= 0 || client.y <= 0) {
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        return;
    }
    if (!m_scaledBackground.IsOk() || m_scaledBackground.GetSize() != client)
        m_scaledBackground =
            wxBitmap(m_background.GetBitmap().ConvertToImage().Scale(client.x, client.y, wxIMAGE_QUALITY_NORMAL));
    dc.DrawBitmap(m_scaledBackground, 0, 0, false);
}

void CompressionToolsDialog::OnCharHook(wxKeyEvent& event)
{
    // Escape closes as the close box does (and waits for a running command).
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close();
    else
        event.Skip();
}
