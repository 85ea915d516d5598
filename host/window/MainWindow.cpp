// Building the main window: its menus, controls and status bar, and the
// pictures under the controls (month skin, plug-in banner).
#include "MainWindow.h"

#include "ControlIds.h"
#include "HoverSounds.h"
#include "KelvoTrayIcon.h"
#include "StepPictures.h"
#include "WindowText.h"

#include "AboutDialog.h"
#include "OutputFile.h"
#include "PaneProgressBar.h"
#include "SideBarMenu.h"
#include "TempFolder.h"
#include "TextFit.h"
#include "ThemedButton.h"
#include "UxThemeHelper.h"

#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/splash.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The window is laid out in the units of its original dialog.
wxPoint At(int x, int y) { return wxPoint(x * 3 / 2, y * 13 / 8); }
wxSize Size(int w, int h) { return wxSize(w * 3 / 2, h * 13 / 8); }

constexpr int kBackgroundTop = 96;

// The month skins, January to December.
constexpr unsigned kMonthSkins[12] = {368, 367, 371, 364, 372, 370, 369, 365, 378, 374, 373, 366};

struct ButtonSpec {
    int id;
    int x;
    int icon;
    const char* caption;
    const char* tip;
};

const ButtonSpec kButtons[] = {
    {kIdExtractLba, 5, 214, "1", "1. Extract LBA"},
    {kIdExtractFile, 31, 215, "2", "2. Extract File"},
    {kIdRebuildFile, 57, 216, "3", "3. Rebuild File"},
    {kIdRebuildLba, 83, 217, "4", "4. Rebuild LBA"},
    {kIdSaveClearLog, 109, 339, "Log", "Save kelvor_tool_log.txt and Clear Log"},
    {kIdHideToTray, 134, 429, "Tray", "Close minimizes to System Tray"},
    {kIdOpenBigFile, 159, 220, "Big", "Open an Image File"},
    {kIdOpenTableFile, 184, 218, "Table", "Open a Table File"},
};

class DroppedFiles : public wxFileDropTarget {
public:
    explicit DroppedFiles(MainWindow* window) : m_window(window) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        // Only the first dropped file counts.
        if (!files.empty())
            m_window->DropFile(files[0].utf8_string());
        return true;
    }

private:
    MainWindow* m_window;
};

// A splash picture of the program's own, its key colour transparent, shown
// for a moment without holding up the window.
void ShowSplash(int bitmapId, const wxColour& transparent, int milliseconds)
{
    CDibImage picture;
    if (!picture.LoadFromResource(static_cast<unsigned>(bitmapId)))
        return;
    wxBitmap bitmap = picture.GetBitmap();
    bitmap.SetMask(new wxMask(bitmap, transparent));
    new wxSplashScreen(bitmap, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, milliseconds, nullptr, wxID_ANY,
                       wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
}

} // namespace

MainWindow::MainWindow(const MainWindowOptions& options)
    : wxFrame(nullptr, wxID_ANY, kProgramTitle, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
      m_options(options), m_profile(options.profilePath.empty() ? Profile::DefaultPath() : options.profilePath),
      m_theme(std::make_unique<CUxThemeHelper>())
{
    BuildMenus();
    BuildControls();
    BuildStatusBar();
    // The frame adds the menu and status bars to the client size itself.
    const int width = std::max(Size(388, 0).x, m_minimumPanesWidth);
    // Where the panes make the window wider, the log and its box take the room.
    for (wxWindow* control : {m_logBox, static_cast<wxWindow*>(m_log)})
        control->SetSize(control->GetSize() + wxSize(width - Size(388, 0).x, 0));
    SetClientSize(width, m_busyPicture->GetRect().GetBottom() + 1 + At(0, 4).y);
    ShowBuiltInBackground();
    LoadProfile();
    Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
    if (m_options.showSplash) {
        ShowSplash(379, wxColour(255, 0, 255), 2500);
        PlayStartupSound();
    }
    ReloadPlugins();
}

MainWindow::~MainWindow()
{
    StopCompletionSound();
    SetButtonSoundPlayer(nullptr);
}

void MainWindow::BuildMenus()
{
    auto* skins = new wxMenu;
    const char* months[] = {"&Jan", "&Feb", "&Mar", "&Apr", "&May", "&Jun", "&Jul", "&Aug", "&Sep", "&Oct", "&Nov", "&Dec"};
    for (int i = 0; i < 12; ++i)
        skins->AppendCheckItem(kCmdSkinJanuary + i, months[i]);
    auto* styles = new wxMenu;
    const wxString styleTip = "You must restart the application for changing the menu style";
    styles->AppendCheckItem(kCmdStyleXp, "STYLE_XP", styleTip);
    styles->AppendCheckItem(kCmdStyleIcy, "STYLE_ICY", styleTip);
    styles->AppendCheckItem(kCmdStyleXp2003Green, "STYLE_XP_2003_GREEN", styleTip);
    styles->AppendCheckItem(kCmdStyleXp2003Purple, "STYLE_XP_2003_PURPLE", styleTip);
    styles->AppendCheckItem(kCmdStyleXp2003Orange, "STYLE_XP_2003_ORANGE", styleTip);
    auto* tools = new wxMenu;
    tools->Append(kCmdRelinker, "Relinker");
    tools->Append(kCmdZlibTools, "Zlib 1.2.3");
    tools->Append(kCmdMediaPlayer, "PSP Media Player");
    tools->AppendSeparator();
    tools->Append(kCmdReloadPlugins, "Reload Plugin and Quick Launch");
    tools->AppendSeparator();
    tools->Append(kCmdAddonPlugins, "Addon Plugins");
    tools->Append(kCmdAddonQuickLaunch, "Addon Quick Launch");
    tools->AppendCheckItem(kCmdShowHideLog, "Show/Hide Log File")->Check(true);
    auto* help = new wxMenu;
    help->Append(kCmdHelp, "Help");
    help->AppendCheckItem(kCmdAlwaysOnTop, "Always &on Top");
    help->Append(kCmdAbout, "About");
    help->Append(kCmdTutorial, "Tutorial");
    help->Append(kCmdMorePlugins, "Get More Plugins");
    help->AppendSeparator();
    help->Append(kCmdAbort, "Abort Ext/Reb File");
    help->Append(kCmdExit, "Exit");

    auto* bar = new wxMenuBar;
    bar->Append(skins, "&Skins");
    bar->Append(styles, "&Menu");
    bar->Append(tools, "&Tools");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        ReloadPlugins();
        if (m_options.showSplash)
            ShowSplash(599, *wxWHITE, 1500);
    }, kCmdReloadPlugins);
    Bind(wxEVT_MENU, &MainWindow::OnShowHideLog, this, kCmdShowHideLog);
    Bind(wxEVT_MENU, &MainWindow::OnSkin, this, kCmdSkinJanuary, kCmdSkinJanuary + 11);
    Bind(wxEVT_MENU, &MainWindow::OnAlwaysOnTop, this, kCmdAlwaysOnTop);
    Bind(wxEVT_MENU, &MainWindow::OnMenuStyle, this, kCmdStyleXp2003Green, kCmdStyleXp2003Orange);
    Bind(wxEVT_MENU, &MainWindow::OnAddonFolder, this, kCmdAddonPlugins, kCmdAddonQuickLaunch);
    Bind(wxEVT_MENU, &MainWindow::OnHelp, this, kCmdHelp);
    Bind(wxEVT_MENU, &MainWindow::OnLink, this, kCmdTutorial, kCmdMorePlugins);
    Bind(wxEVT_MENU, &MainWindow::OnToolDialog, this, kCmdZlibTools, kCmdRelinker);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { StartQuickLaunch(static_cast<std::size_t>(event.GetId() - 9)); },
         10, 99);
    Bind(wxEVT_MENU, &MainWindow::OnAbout, this, kCmdAbout);
    Bind(wxEVT_MENU, &MainWindow::OnAbortCommand, this, kCmdAbort);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, kCmdExit);
    Bind(wxEVT_UPDATE_UI, &MainWindow::OnUpdateAbort, this, kCmdAbort);
    Bind(wxEVT_UPDATE_UI, &MainWindow::OnUpdateWhenIdle, this, kCmdSkinJanuary, kCmdSkinJanuary + 11);
    Bind(wxEVT_UPDATE_UI, &MainWindow::OnUpdateWhenIdle, this, kCmdAddonPlugins, kCmdRelinker);
}

void MainWindow::BuildControls()
{
    m_hoverSounds = std::make_unique<HoverSoundPlayer>();
    SetButtonSoundPlayer(m_hoverSounds.get());
    m_panel = new wxPanel(this, wxID_ANY);
    m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_panel->Bind(wxEVT_PAINT, &MainWindow::OnPaintBackground, this);

    for (const ButtonSpec& spec : kButtons) {
        auto* button = new CThemedButton(m_panel, spec.id, wxString(), At(spec.x, 3), Size(18, 18));
        button->SetThemeHelper(m_theme.get());
        if (button->SetStateIcons(spec.icon, 0) != CSkinButton::kOk)
            button->SetLabel(spec.caption);
        button->SetToolTip(spec.tip);
        // The table-file button has a hover sound of its own.
        button->SetButtonSound(spec.id == kIdOpenTableFile ? 500 : 445, false, true);
        button->Disable();
        switch (spec.id) {
        case kIdOpenBigFile: m_openBigButton = button; break;
        case kIdOpenTableFile: m_openTableButton = button; break;
        case kIdSaveClearLog: m_saveLogButton = button; break;
        case kIdHideToTray: m_hideButton = button; break;
        default: m_stepButtons[static_cast<std::size_t>(&spec - kButtons)] = button; break;
        }
    }
    m_saveLogButton->Enable();
    m_hideButton->Enable();
    for (CThemedButton* button : m_stepButtons)
        button->Bind(wxEVT_BUTTON, &MainWindow::OnStepButton, this);
    m_openBigButton->Bind(wxEVT_BUTTON, &MainWindow::OnOpenBigFile, this);
    m_openTableButton->Bind(wxEVT_BUTTON, &MainWindow::OnOpenTableFile, this);
    m_saveLogButton->Bind(wxEVT_BUTTON, &MainWindow::OnSaveClearLog, this);
    m_hideButton->Bind(wxEVT_BUTTON, &MainWindow::OnHideToTray, this);

    const int doneX[] = {7, 34, 60, 86};
    const int doneIds[] = {kIdDonePicture1, kIdDonePicture2, kIdDonePicture3, kIdDonePicture4};
    for (std::size_t i = 0; i < 4; ++i)
        m_donePictures[i] = new CDonePicture(m_panel, doneIds[i], At(doneX[i], 24), Size(7, 7));

    new wxStaticBox(m_panel, wxID_ANY, "Big File ", At(208, 0), Size(90, 25));
    m_bigFileName = new wxTextCtrl(m_panel, kIdBigFileName, wxString(), At(210, 9), Size(86, 13), wxTE_READONLY);
    new wxStaticBox(m_panel, wxID_ANY, "Table File", At(298, 0), Size(90, 25));
    m_tableFileName = new wxTextCtrl(m_panel, kIdTableFileName, wxString(), At(300, 9), Size(86, 13), wxTE_READONLY);

    new wxStaticBox(m_panel, wxID_ANY, "Kelvo-Plugins", At(4, 32), Size(200, 25));
    m_pluginList = new wxComboBox(m_panel, kIdPluginList, wxString(), At(7, 41), Size(195, 14), 0, nullptr, wxCB_READONLY);
    m_pluginList->Bind(wxEVT_COMBOBOX, &MainWindow::OnPluginSelected, this);
    m_pluginList->SetToolTip("Plugins Dropdown List: Select the Plugin");
    new wxStaticBox(m_panel, wxID_ANY, "Sound Options", At(208, 32), Size(179, 25));
    m_soundList = new wxComboBox(m_panel, kIdSoundList, wxString(), At(212, 41), Size(172, 14), 0, nullptr, wxCB_READONLY);
    m_soundList->SetToolTip("Sound Dropdown List: Select the .Wav File");

    m_logBox = new wxStaticBox(m_panel, wxID_ANY, "kelvor_tool_log", At(2, 90), Size(381, 126));
    m_log = new CLogListBox(m_panel, kIdLogList, At(6, 102), Size(372, 107));
    m_log->SetTextStyle(kLogStyle);

    // The two text lines and the busy picture follow the log box closely,
    // each line as tall as the font.
    const int lineHeight = m_panel->GetCharHeight() + 2;
    const int linesTop = At(0, 219).y;
    m_textLine = new wxStaticText(m_panel, kIdTextLine, wxString(), wxPoint(At(14, 0).x, linesTop),
                                  wxSize(Size(360, 0).x, lineHeight), wxST_NO_AUTORESIZE);
    m_entryLine = new wxStaticText(m_panel, kIdEntryLine, wxString(), wxPoint(At(14, 0).x, linesTop + lineHeight),
                                   wxSize(Size(360, 0).x, lineHeight), wxST_NO_AUTORESIZE);
    m_busyPicture = new CBusyPicture(m_panel, kIdBusyPicture, wxPoint(At(165, 0).x, linesTop + 2 * lineHeight + 2),
                                     Size(11, 9));

    GrowBoxesAroundControls(m_panel);
    SetDropTarget(new DroppedFiles(this));
    m_panel->Bind(wxEVT_RIGHT_DOWN, &MainWindow::OnRightDown, this);
}

void MainWindow::BuildStatusBar()
{
    wxStatusBar* bar = CreateStatusBar(8);
    // Each pane as wide as the longest text it shows; the file name takes the rest.
    const int widths[] = {
        -1,
        TextWidthFor(bar, {"999999999999 bytes", "999999 Files"}),
        TextWidthFor(bar, {"Rebuilding Files, please Wait", "Extracting Files, please Wait", "Rebuilding FILES done "}),
        TextWidthFor(bar, {"99999"}),
        TextWidthFor(bar, {"9"}),
        TextWidthFor(bar, {"99"}),
        TextWidthFor(bar, {"Plugins: 999", "Idle"}),
        TextWidthFor(bar, {"100%"}),
    };
    bar->SetStatusWidths(8, widths);
    m_minimumPanesWidth = TextWidthFor(bar, {"NEW-XXXXXXXXXXXX.XXX"});
    for (int width : widths)
        m_minimumPanesWidth += std::max(width, 0);
    bar->SetStatusText("Idle", static_cast<int>(StatusPane::Plugins));
    bar->SetStatusText("  0%", static_cast<int>(StatusPane::LastEnd));
}

void MainWindow::OnPaintBackground(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_panel);
    dc.SetBackground(wxBrush(m_panel->GetBackgroundColour()));
    dc.Clear();
    m_monthSkin.Draw(dc, 0, 0);
    m_background.Draw(dc, 0, kBackgroundTop);
}

void MainWindow::ShowMonthSkin(int month)
{
    if (month < 0 || month > 11 || !m_monthSkin.LoadFromResource(kMonthSkins[month]))
        m_monthSkin.Reset();
    m_panel->Refresh();
}

void MainWindow::ShowBuiltInBackground()
{
    if (!m_background.LoadFromResource(473))
        m_background.Reset();
    m_panel->Refresh();
}

void MainWindow::ShowBanner(const std::string& bmp)
{
    // The banner becomes the background picture file, as it always has.
    std::string folder, error;
    OutputFile out;
    const std::string path = GetPrivateTempFolder(folder, error) ? folder + "kelvorbg.bmp" : std::string();
    const bool written = !path.empty() && out.Create(path) && out.File().Write(bmp) && out.Commit();
    if (!written || !m_background.LoadFromFile(path.c_str()))
        ShowBuiltInBackground();
    m_panel->Refresh();
}

void MainWindow::ShowBackground(const std::string& banner)
{
    if (banner.empty())
        ShowBuiltInBackground();
    else
        ShowBanner(banner);
}

// ---------------------------------------------------------------- menus

void MainWindow::OnUpdateAbort(wxUpdateUIEvent& event)
{
    event.Enable(!m_idle);
}

void MainWindow::OnUpdateWhenIdle(wxUpdateUIEvent& event)
{
    event.Enable(!m_busy);
}

void MainWindow::OnAbout(wxCommandEvent&)
{
    CAboutDialog about(this);
    about.DoModal();
}
