// The log: its lines, the log file it goes into, saving and clearing it; and
// leaving the window, to the tray or for good.
#include "MainWindow.h"

#include "KelvoTrayIcon.h"
#include "MessageBoxes.h"
#include "WindowText.h"

#include "FolderCreation.h"
#include "LogFile.h"
#include "RectAnimation.h"

#include <wx/utils.h>

#include <cstdio>
#include <ctime>

void MainWindow::AddLogLine(const CString& text)
{
    m_logEdit.AppendLine(text);
    m_log->SetTextStyle(kLogStyle);
    m_log->AddLine(text, 0);
    // The newest line stays in view.
    m_log->Scroll(-1, m_log->GetCount());
}

void MainWindow::AppendPlainLog(const CString& text)
{
    m_logEdit.AppendLine(text);
}

void MainWindow::OnShowHideLog(wxCommandEvent& event)
{
    m_log->Show(event.IsChecked());
}

bool MainWindow::AppendLogToFile()
{
    MakeDirectories(m_options.logFolder);
    if (AppendLogFile(m_options.logFolder, m_logEdit.GetText(), std::time(nullptr)))
        return true;
    const CString message = FormatString("Code 700 - Error Opening %s", LogFilePath(m_options.logFolder).c_str());
    AddLogLine(message);
    ::ShowMessageBox(this, ToScreen(message), kProgramTitle, wxOK | wxICON_WARNING);
    return false;
}

void MainWindow::OnSaveClearLog(wxCommandEvent&)
{
    const std::string path = LogFilePath(m_options.logFolder);
    const int answer = ::ShowMessageBox(
        this, "Are you sure you want to \n[Clear & Delete log file]=Yes ?\n[Clear & Save   log file]=No  ?", kProgramTitle,
        wxYES_NO | wxICON_WARNING);
    if (answer == wxYES) {
        m_logEdit.Empty();
        m_log->ResetContent();
        std::remove(path.c_str());
        return;
    }
    MakeDirectories(m_options.logFolder);
    if (!AppendLogFile(m_options.logFolder, m_logEdit.GetText(), std::time(nullptr))) {
        const CString message = FormatString("Code 800 - Error Opening %s", path.c_str());
        AddLogLine(message);
        ::ShowMessageBox(this, ToScreen(message), kProgramTitle, wxOK | wxICON_WARNING);
        return;
    }
    m_logEdit.Empty();
    OpenWithDesktop(path);
}

void MainWindow::OnHideToTray(wxCommandEvent&)
{
    if (!m_tray)
        m_tray = std::make_unique<KelvoTrayIcon>(this);
    SaveProfile();
    AppendLogToFile();
    // Without a tray to come back from, the window only goes to the task bar.
    if (m_tray->IsShown())
        Hide();
    else
        Iconize(true);
}

void MainWindow::OnClose(wxCloseEvent& event)
{
    // A running step polls for an abort; the window closes once it has stopped.
    if (m_busy && event.CanVeto()) {
        m_abortRequested = true;
        event.Veto();
        CallAfter([this] { Close(); });
        return;
    }
    CloseProgram();
}

void MainWindow::CloseProgram()
{
    SaveProfile();
    AppendLogToFile();
    if (m_options.animateClose) {
        CRectAnimation animation;
        animation.SetEffect(3);
        animation.AnimateClose(GetScreenRect());
    }
    m_tray.reset();
    Destroy();
}
