// The main window: plug-in list, big and table file, the four step buttons,
// the coloured log, the status bar with its eight panes, the tray icon.
// The steps themselves run in host/steps, and what follows a step or a choice
// of plug-in is decided in host/app; this window gathers the steps' inputs,
// shows what they report and carries out those decisions on its controls.
#pragma once

#include "CString.h"
#include "DibImage.h"
#include "LogEdit.h"
#include "PluginChoice.h"
#include "PluginTable.h"
#include "Profile.h"
#include "QuickLaunch.h"
#include "StepFeedback.h"
#include "StepInputs.h"
#include "WindowControls.h"

#include <wx/frame.h>

#include <array>
#include <memory>
#include <string>

class CBusyPicture;
class CDonePicture;
class CLogListBox;
class CPaneProgressBar;
class CSideBarMenu;
class HoverSoundPlayer;
class CThemedButton;
class CUxThemeHelper;
class KelvoTrayIcon;
class wxComboBox;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
struct WavePlayer;

struct MainWindowOptions {
    std::string pluginFolder;  // "Kelvo-Plugins" beside the program, ending with '/'
    std::string logFolder;     // where the log file goes (made on first write), ending with '/'
    std::string quickLaunchFolder; // "Quick-Launch" beside the program, ending with '/'
    std::string programFolder; // the program's own folder (help file), ending with '/'
    std::string profilePath;   // the settings file
    bool showSplash = true;
    bool animateClose = true;  // the closing rectangle animation
};

class MainWindow : public wxFrame, private StepFeedback, private WindowControls {
public:
    explicit MainWindow(const MainWindowOptions& options);
    ~MainWindow() override;

    // What the menu, the buttons and a drop do, callable directly (tests, drops).
    void ReloadPlugins();
    bool ChoosePluginByText(const wxString& displayName);
    bool ChooseSound(const wxString& name);
    void UseBigFile(const std::string& path);
    void UseTableFile(const std::string& path);
    void DropFile(const std::string& path);
    void RunStep(int step);

    // For tests and the tray.
    wxString PaneText(StatusPane pane) const;
    bool StepButtonsEnabled() const;
    bool TableButtonEnabled() const;
    bool BigButtonEnabled() const;
    wxString PluginListText() const;
    const CLogEdit& LogText() const { return m_logEdit; }
    CLogListBox* LogList() const { return m_log; }
    const StepInputs& CurrentInputs() const { return m_inputs; }

    // The end of the program's run: log file, tray icon, window.
    void CloseProgram();

    // Settings kept between runs.
    void LoadProfile();
    void SaveProfile();
    const ProfileValues& Settings() const { return m_settings; }

    // The quick-launch programs and starting one (1-based, as the side bar numbers them).
    const std::vector<QuickLaunchEntry>& QuickLaunchPrograms() const { return m_quickLaunch; }
    void StartQuickLaunch(std::size_t number);

private:
    // StepFeedback and WindowControls
    void ShowMessageBox(const CString& text, BoxIcon icon) override;
    void LogLine(const CString& text) override;
    // StepFeedback
    void SetStatusText(const CString& text) override;
    void SetProgress(int percent) override;
    bool AbortRequested() override;
    void ShowFileName(const CString& name) override;
    void ShowAmount(const CString& text) override;
    void ShowPadding(int padding) override;
    void ShowListColumns(int columns) override;
    void ShowProgressRestart() override;
    // WindowControls
    void SetPaneText(StatusPane pane, const CString& text) override;
    void AppendPlainLog(const CString& text) override;
    void SetWindowTitle(const CString& title) override;
    void ShowBackground(const std::string& banner) override;
    void ResetPluginList() override;
    void EnableOpenButtons(bool big, bool table) override;
    void EnableStepButtons(bool enabled) override;
    void ShowDone(int step) override;
    bool StartCompletionSound() override;
    void StopCompletionSound() override;

    void BuildMenus();
    void BuildControls();
    void BuildStatusBar();

    void OnStepButton(wxCommandEvent& event);
    void OnOpenBigFile(wxCommandEvent& event);
    void OnOpenTableFile(wxCommandEvent& event);
    void OnPluginSelected(wxCommandEvent& event);
    void OnHideToTray(wxCommandEvent& event);
    void OnSaveClearLog(wxCommandEvent& event);
    void OnShowHideLog(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnUpdateAbort(wxUpdateUIEvent& event);
    void OnUpdateWhenIdle(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSkin(wxCommandEvent& event);
    void OnAlwaysOnTop(wxCommandEvent& event);
    void OnMenuStyle(wxCommandEvent& event);
    void OnAddonFolder(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnLink(wxCommandEvent& event);
    void OnToolDialog(wxCommandEvent& event);
    void OnAbortCommand(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void ApplyAlwaysOnTop();
    void ApplySkinChecks();
    void ApplyStyleChecks();
    void ReloadQuickLaunch();
    void WaitWhileRunning(long pid);
    // Opens a file, folder or link with the desktop's program for it; a box
    // says so when nothing could open it.
    void OpenWithDesktop(const std::string& target);
    void ReportNotOpened(const std::string& target);
    void OnPaintBackground(wxPaintEvent& event);

    void ForgetPlugin();
    void ShowMonthSkin(int month);
    void ShowBuiltInBackground();
    void ShowBanner(const std::string& bmp);
    void SetControlsForStep(bool running);
    void FinishStep(int step, const StepResult& result);
    void PlayStartupSound();
    void AddLogLine(const CString& text);
    bool AppendLogToFile();
    std::string FileDialog(const CString& filter, const wxString& title, const CString& folder);

    MainWindowOptions m_options;
    Profile m_profile;
    ProfileValues m_settings;
    std::vector<QuickLaunchEntry> m_quickLaunch;
    std::unique_ptr<CSideBarMenu> m_sideBar;
    std::unique_ptr<HoverSoundPlayer> m_hoverSounds;
    PluginTable m_plugins;
    std::vector<std::string> m_sounds; // the sound list's items after its placeholder
    WavePlayer* m_completionSound = nullptr;
    PluginChoice m_choice;
    bool m_pluginChosen = false;
    StepInputs m_inputs;
    bool m_busy = false;
    bool m_idle = true;
    bool m_abortRequested = false;

    wxPanel* m_panel = nullptr;
    std::unique_ptr<CUxThemeHelper> m_theme;
    std::array<CThemedButton*, 4> m_stepButtons{};
    CThemedButton* m_openBigButton = nullptr;
    CThemedButton* m_openTableButton = nullptr;
    CThemedButton* m_saveLogButton = nullptr;
    CThemedButton* m_hideButton = nullptr;
    wxTextCtrl* m_bigFileName = nullptr;
    wxTextCtrl* m_tableFileName = nullptr;
    wxComboBox* m_pluginList = nullptr;
    wxComboBox* m_soundList = nullptr;
    CLogListBox* m_log = nullptr;
    wxWindow* m_logBox = nullptr;
    CLogEdit m_logEdit;
    wxStaticText* m_textLine = nullptr;
    wxStaticText* m_entryLine = nullptr;
    CBusyPicture* m_busyPicture = nullptr;
    std::array<CDonePicture*, 4> m_donePictures{};
    CDibImage m_monthSkin;
    CDibImage m_background;
    std::unique_ptr<KelvoTrayIcon> m_tray;
    std::unique_ptr<CPaneProgressBar> m_progressBar;
    int m_progressShown = -1;
    int m_minimumPanesWidth = 0; // the status panes' texts side by side
};
