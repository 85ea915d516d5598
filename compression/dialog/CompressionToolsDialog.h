// The compression tools window "ZLIB 1.2.3": the user drops one file on it
// and runs one of eight commands on that file (CSO and DAX image conversions,
// ZCF/ZDF compression, ZCF entries of a ZLF container). The commands run in
// the command cores; this window gathers their inputs, shows what they report
// and fills its one-row file list with the result.
//
// A command runs on the user-interface thread and keeps the window alive by
// pumping messages. While it runs the window is busy: drops are refused, no
// other command starts, and closing waits until the command has ended.
#pragma once

#include "Mode3HeaderStore.h"
#include "OperationFeedback.h"
#include "ToolCommands.h"

#include "DibImage.h"
#include "UxThemeHelper.h"
#include "rows/SortableRows.h"

#include <wx/dialog.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPaneProgressBar;
class CThemedButton;
class wxChoice;
class wxControl;
class wxRadioButton;
class wxStaticBox;
class wxStatusBar;
namespace kelvo {
class SortableListCtrl;
}

// Opens the window modally; returns what ShowModal returns.
int RunCompressionToolsDialog(wxWindow* parent);

class CompressionToolsDialog : public wxDialog, private OperationFeedback, private ConversionObserver {
public:
    enum : int {
        kIdIso2Cso = 1001,
        kIdCso2Iso = 1005,
        kIdZcf2Zdf = 1010,
        kIdProgressHost = 1011,
        kIdZdf2Zcf = 1012,
        kIdIso2Dax = 1013,
        kIdDax2Iso = 1014,
        kIdFileList = 1047,
        kIdExtractFile = 1051,
        kIdLevelList = 1053,
        kIdZlfEndList = 1071,
        kIdAppendFile = 1075,
        kIdMode1 = 1118,
        kIdMode2 = 1119,
        kIdMode3 = 1123,
    };
    enum StatusPane : int { kPaneFile, kPaneBytes, kPaneStatus, kPanePercent };

    explicit CompressionToolsDialog(wxWindow* parent);
    ~CompressionToolsDialog() override;

    // A drop of these paths; only the first counts. False when refused
    // because a command is running.
    bool DropFiles(const std::vector<std::string>& paths);
    bool IsBusy() const { return m_busy; }

    // For tests and the drop target.
    wxControl* CommandButton(ToolCommand command) const;
    CThemedButton* ExitButton() const { return m_exitButton; }
    wxChoice* LevelList() const { return m_levelList; }
    kelvo::SortableListCtrl* FileList() const { return m_fileList; }
    wxString PaneText(StatusPane pane) const;
    const ToolInputs& CurrentInputs() const { return m_inputs; }
    // The bar laid over the progress host while a command runs, or null.
    const CPaneProgressBar* ProgressBar() const { return m_progressBar.get(); }

private:
    // OperationFeedback
    void ShowMessageBox(const CString& text, BoxIcon icon) override;
    void LogLine(const CString& text) override;
    void SetStatusText(const CString& text) override;
    void SetProgress(int percent) override;
    bool AbortRequested() override;
    // ConversionObserver
    void ConversionStarted(std::uint64_t count) override;
    void BlocksDone(std::uint64_t done) override;
    void ConversionDone(const ConversionResult& result) override;

    void BuildControls();
    void BuildStatusBar();
    void FitControlsToTexts();
    void SetPane(StatusPane pane, const CString& text);
    void EnableCommands(const std::vector<ToolCommand>& enabled);
    ZcfMode ChosenMode() const;

    void OnCommandButton(wxCommandEvent& event);
    void RunCommand(ToolCommand command);
    // False when the command's output exists and the user keeps it.
    bool MayWriteOutput(ToolCommand command, const ToolInputs& inputs);
    // Disables the commands, "Exit" and the running command's list.
    void DisableForCommand();
    void LayProgressBar(int upper);
    // The row and panes 0 and 1 of a successful command.
    void ShowResult(ToolCommand command, const ConversionResult& result);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    kelvo::SortableRows m_rows;
    kelvo::SortableListCtrl* m_fileList = nullptr;
    std::map<ToolCommand, wxControl*> m_commandButtons;
    CThemedButton* m_exitButton = nullptr;
    wxChoice* m_levelList = nullptr;
    wxChoice* m_zlfEndList = nullptr;
    wxRadioButton* m_modeButtons[3] = {};
    wxWindow* m_progressHost = nullptr;
    wxStaticBox* m_listBox = nullptr;
    wxStaticBox* m_groupBoxes[4] = {};
    wxSize m_fitClientSize; // the client area above the status bar
    wxStatusBar* m_statusBar = nullptr;
    CUxThemeHelper m_themeHelper;
    CDibImage m_background;
    wxBitmap m_scaledBackground; // the background at the client size

    ToolInputs m_inputs;
    // The dialog's own MODE3 header bytes, apart from the extraction steps'.
    Mode3HeaderStore m_mode3Store;
    std::unique_ptr<CPaneProgressBar> m_progressBar;
    // The command that runs, and what it has done to the window so far.
    ToolCommand m_running = ToolCommand::Iso2Cso;
    wxChoice* m_runningList = nullptr;
    std::string m_runningOutput;
    wxString m_lastBox; // the running command's last box
    bool m_controlsDisabled = false;
    bool m_resultShown = false;
    bool m_busy = false;
    bool m_closeRequested = false;
};
