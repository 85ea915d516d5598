// Running the four steps from their buttons, and showing what a step reports:
// boxes, log lines, the status-bar panes, the progress bar, the done marks and
// the completion sound.
#include "MainWindow.h"

#include "ControlIds.h"
#include "MessageBoxes.h"
#include "StepPictures.h"
#include "WindowText.h"

#include "MessagePump.h"
#include "PaneProgressBar.h"
#include "ResourceFile.h"
#include "StepFlow.h"
#include "ThemedButton.h"
#include "WavePlayer.h"

#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdio>

// ---------------------------------------------------------------- steps

void MainWindow::EnableStepButtons(bool enabled)
{
    for (CThemedButton* button : m_stepButtons)
        button->Enable(enabled);
}

bool MainWindow::StepButtonsEnabled() const
{
    return m_stepButtons[0]->IsEnabled();
}

void MainWindow::SetControlsForStep(bool running)
{
    m_busy = running;
    if (running) {
        EnableOpenButtons(false, false);
        EnableStepButtons(false);
        m_pluginList->Disable();
        for (CDonePicture* done : m_donePictures)
            done->Hide();
    } else {
        m_pluginList->Enable();
    }
}

void MainWindow::OnStepButton(wxCommandEvent& event)
{
    const int ids[] = {kIdExtractLba, kIdExtractFile, kIdRebuildFile, kIdRebuildLba};
    for (int step = 1; step <= 4; ++step)
        if (event.GetId() == ids[step - 1])
            RunStep(step);
}

void MainWindow::RunStep(int step)
{
    if (!m_pluginChosen || m_busy)
        return;
    SetControlsForStep(true);
    m_abortRequested = false;
    m_progressShown = -1;
    const StepStart start = StartOfStep(step);
    m_idle = !start.abortable;
    if (start.busyPicture)
        m_busyPicture->Start();
    // The step's own progress bar over the text line, where its skin exists.
    CDibImage skin;
    if (skin.LoadFromResource(start.progressSkin))
        m_progressBar = std::make_unique<CPaneProgressBar>(m_textLine, 100, &skin.GetBitmap());

    const StepResult result = RunStepNumber(step, m_inputs, *this);
    m_busyPicture->Stop();
    m_progressBar.reset();
    FinishStep(step, result);
}

void MainWindow::FinishStep(int step, const StepResult& result)
{
    SetControlsForStep(false);
    m_busy = false;
    m_idle = true;
    m_abortRequested = false;
    EndOfStep(step, result, m_pluginChosen ? m_choice.openMode : 0, *this);
}

void MainWindow::ShowDone(int step)
{
    if (step >= 1 && step <= 4)
        m_donePictures[static_cast<std::size_t>(step - 1)]->Show();
}

// ---------------------------------------------------------------- sounds

bool MainWindow::StartCompletionSound()
{
    StopCompletionSound();
    const std::string path = CompletionSoundPath(m_options.pluginFolder, m_sounds, m_soundList->GetSelection());
    if (!path.empty())
        m_completionSound = WavePlayerOpen(path.c_str(), false);
    PumpMessages();
    return m_completionSound != nullptr;
}

void MainWindow::StopCompletionSound()
{
    if (m_completionSound)
        WavePlayerClose(m_completionSound);
    m_completionSound = nullptr;
}

void MainWindow::PlayStartupSound()
{
    const std::string path = CResourceFile::ExtractResourceToFile("WAVE", 461, "initkelvor.tmp");
    if (path.empty())
        return;
    if (WavePlayer* player = WavePlayerOpen(path.c_str(), false)) {
        wxMilliSleep(2500);
        WavePlayerClose(player);
    }
    PumpMessages();
    std::remove(path.c_str());
}

// ---------------------------------------------------------------- feedback

void MainWindow::ShowMessageBox(const CString& text, BoxIcon icon)
{
    ::ShowMessageBox(this, ToScreen(text), kProgramTitle,
                     wxOK | (icon == BoxIcon::Warning ? wxICON_WARNING : wxICON_INFORMATION));
}

void MainWindow::LogLine(const CString& text)
{
    AddLogLine(text);
}

void MainWindow::SetStatusText(const CString& text)
{
    SetPaneText(StatusPane::Status, text);
}

void MainWindow::SetProgress(int percent)
{
    if (percent == m_progressShown)
        return;
    m_progressShown = percent;
    SetPaneText(StatusPane::LastEnd, FormatString("%d%%", percent));
    if (m_progressBar)
        m_progressBar->SetPos(percent, true);
}

void MainWindow::ShowFileName(const CString& name)
{
    // Some steps report a whole path: the pane shows the file's name, which fits.
    const std::string& text = name.str();
    const std::size_t slash = text.rfind('/');
    SetPaneText(StatusPane::File, slash == std::string::npos ? name : CString(text.substr(slash + 1).c_str()));
}

void MainWindow::ShowAmount(const CString& text)
{
    SetPaneText(StatusPane::Bytes, text);
}

void MainWindow::ShowPadding(int padding)
{
    SetPaneText(StatusPane::Padded, FormatString("%i", padding));
}

void MainWindow::ShowListColumns(int columns)
{
    SetPaneText(StatusPane::PosSet, FormatString("%d", columns));
}

// The bar keeps its place; the pane starts again from nothing.
void MainWindow::ShowProgressRestart()
{
    SetPaneText(StatusPane::LastEnd, "  0%");
}

bool MainWindow::AbortRequested()
{
    PumpMessages();
    return m_abortRequested;
}

void MainWindow::SetPaneText(StatusPane pane, const CString& text)
{
    GetStatusBar()->SetStatusText(ToScreen(text), static_cast<int>(pane));
}

wxString MainWindow::PaneText(StatusPane pane) const
{
    return GetStatusBar()->GetStatusText(static_cast<int>(pane));
}

void MainWindow::SetWindowTitle(const CString& title)
{
    SetTitle(ToScreen(title));
}
