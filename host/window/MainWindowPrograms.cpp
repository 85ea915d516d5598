// What the main window starts besides the steps: quick-launch programs, the
// add-on folders, the help page and its links, the tool dialogs; and the
// abort command the long steps poll.
#include "MainWindow.h"

#include "ControlIds.h"
#include "MessageBoxes.h"
#include "SideBarMenu.h"
#include "WindowText.h"

#include "FolderCreation.h"
#include "MessagePump.h"

#include "CompressionToolsDialog.h"
#include "MediaPlayerDialog.h"
#include "RelinkerDialog.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFirstSideBarCommand = 10;
constexpr int kLastSideBarCommand = 99;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reports the exit status of a program started without waiting for it.
class LaunchedProcess : public wxProcess {
public:
    explicit LaunchedProcess(std::function<void(int status)> onEnd) : m_onEnd(std::move(onEnd)) {}
    void OnTerminate(int, int status) override
    {
        m_onEnd(status);
        delete this;
    }

private:
    std::function<void(int)> m_onEnd;
};

} // namespace

void MainWindow::ReloadQuickLaunch()
{
    m_quickLaunch = ScanQuickLaunch(m_options.quickLaunchFolder);
}

void MainWindow::OnRightDown(wxMouseEvent& event)
{
    m_sideBar = std::make_unique<CSideBarMenu>();
    m_sideBar->CreatePopupMenu();
    m_sideBar->SetTitle("Quick Launch Side Bar");
    const std::size_t rows = std::max(m_quickLaunch.size(), kMinimumSideBarRows);
    for (std::size_t row = 1; row <= rows && kFirstSideBarCommand + row - 1 <= kLastSideBarCommand; ++row) {
        const int command = kFirstSideBarCommand + static_cast<int>(row) - 1;
        m_sideBar->AppendItem(command, row <= m_quickLaunch.size() ? CString(m_quickLaunch[row - 1].title)
                                                                   : CString(kNoProgramItem));
    }
    m_sideBar->TrackPopupMenu(m_panel->ClientToScreen(event.GetPosition()), this);
}

void MainWindow::StartQuickLaunch(std::size_t number)
{
    if (number == 0 || number > m_quickLaunch.size()) {
        SetPaneText(StatusPane::OpenCheck, "0");
        ::ShowMessageBox(this, "No Programs File has been selected!", kProgramTitle, wxOK | wxICON_INFORMATION);
        return;
    }
    const QuickLaunchEntry& entry = m_quickLaunch[number - 1];
    const std::string path = entry.folder + entry.fileName;
    if (EndsWith(entry.fileName, ".desktop")) {
        OpenWithDesktop(path);
        return;
    }
    // Started directly, never through a shell, in its own folder.
    wxExecuteEnv environment;
    environment.cwd = wxString::FromUTF8(entry.folder);
    const char* argv[] = {path.c_str(), nullptr};
    const long pid = wxExecute(argv, wxEXEC_ASYNC, nullptr, &environment);
    if (pid <= 0) {
        ReportNotOpened(path);
        return;
    }
    WaitWhileRunning(pid);
}

void MainWindow::OpenWithDesktop(const std::string& target)
{
    // xdg-open's exit status says whether a viewer, browser or file manager
    // took the target; the window does not wait for it.
    wxWeakRef<MainWindow> window(this);
    auto* process = new LaunchedProcess([window, target](int status) {
        if (status != 0 && window)
            window->ReportNotOpened(target);
    });
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    if (wxExecute(argv, wxEXEC_ASYNC, process) <= 0) {
        delete process;
        ReportNotOpened(target);
    }
}

void MainWindow::ReportNotOpened(const std::string& target)
{
    const CString message = FormatString("Code 0900 - Nothing could open %s. Install a web browser or file viewer "
                                         "(xdg-open starts it), or open it by hand.",
                                         target.c_str());
    AddLogLine(message);
    ::ShowMessageBox(this, ToScreen(message), kProgramTitle, wxOK | wxICON_WARNING);
}

void MainWindow::WaitWhileRunning(long pid)
{
    // The window stays usable while the program runs.
    int status = 0;
    while (pid > 0 && ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == 0) {
        PumpMessages();
        wxMilliSleep(20);
    }
}

void MainWindow::OnAddonFolder(wxCommandEvent& event)
{
    const std::string folder =
        event.GetId() == kCmdAddonPlugins ? m_options.pluginFolder : m_options.quickLaunchFolder;
    MakeDirectories(folder);
    OpenWithDesktop(folder);
}

void MainWindow::OnHelp(wxCommandEvent&)
{
    OpenWithDesktop(m_options.programFolder + "Kelvo.html");
}

void MainWindow::OnLink(wxCommandEvent& event)
{
    // Both links lead to our own help page.
    const char* anchor = event.GetId() == kCmdTutorial ? "#tutorial" : "#plugins";
    OpenWithDesktop("file://" + m_options.programFolder + "Kelvo.html" + anchor);
}

void MainWindow::OnToolDialog(wxCommandEvent& event)
{
    SaveProfile();
    if (!m_settings.savePath.empty() && ::chdir(m_settings.savePath.c_str()) != 0) {
        // The tool then starts in the current folder.
    }
    // The tools keep their values (last folder, column widths) in the program's profile.
    wxConfigBase* previous = wxConfigBase::Set(&m_profile.Config());
    switch (event.GetId()) {
    case kCmdZlibTools:
        RunCompressionToolsDialog(this);
        break;
    case kCmdMediaPlayer:
        RunMediaPlayerDialog(this);
        break;
    case kCmdRelinker:
        kelvo::relinker::RunRelinkerDialog(this);
        break;
    }
    wxConfigBase::Set(previous);
    m_profile.Config().Flush();
    LoadProfile();
}

void MainWindow::OnAbortCommand(wxCommandEvent&)
{
    const int answer = ::ShowMessageBox(this, "Are you sure you want to Terminate ? ", kProgramTitle,
                                        wxYES_NO | wxICON_WARNING);
    m_abortRequested = answer == wxYES;
}
