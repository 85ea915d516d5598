// What the compression tools window does with a drop and a command click,
// and how it shows what a running command reports.
#include "CompressionToolsDialog.h"

#include "DibImage.h"
#include "DisplayText.h"
#include "MessageBoxes.h"
#include "MessagePump.h"
#include "PaneProgressBar.h"
#include "PathName.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"

#include <wx/choice.h>
#include <wx/statusbr.h>

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <climits>

namespace {

constexpr unsigned kProgressSkinId = 285;

// Clears a flag when the scope ends, however it ends.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

bool CompressionToolsDialog::DropFiles(const std::vector<std::string>& paths)
{
    // A drop in the middle of a command would change the names and buttons
    // under it, and let a second command start inside the first.
    if (m_busy)
        return false;
    if (paths.empty())
        return true;

    const CPathName path(paths.front().c_str());
    const std::string fileName = path.GetFileName().str();
    const DropOffer offer = OfferForDrop(fileName);
    if (!offer.known) {
        ShowMessageBox(InvalidFormatText(fileName), BoxIcon::Information);
        return true;
    }

    std::uint64_t length = 0;
    path.GetFileSize(&length); // a missing file shows 0 bytes; its command reports it
    m_inputs.folder = path.GetLocation().str();
    m_inputs.inputName = fileName;
    m_inputs.outputName = offer.outputName;

    EnableCommands(offer.commands);
    m_exitButton->Enable();
    m_levelList->Enable(offer.levelListEnabled);

    const std::vector<std::string> texts = DropRowTexts(fileName, offer.outputName, length);
    m_rows.DeleteAllRows();
    m_rows.AddRow(std::vector<std::string_view>(texts.begin(), texts.end()));
    m_fileList->RowsChanged();
    SetPane(kPaneFile, CString());
    SetPane(kPaneBytes, CString());
    SetPane(kPaneStatus, CString());
    return true;
}

void CompressionToolsDialog::OnCommandButton(wxCommandEvent& event)
{
    for (const auto& [command, button] : m_commandButtons) {
        if (button->GetId() == event.GetId()) {
            RunCommand(command);
            return;
        }
    }
}

void CompressionToolsDialog::RunCommand(ToolCommand command)
{
    wxControl* button = CommandButton(command);
    if (m_busy || !button || !button->IsEnabled())
        return;
    wxChoice* list = ListReadBy(command) == CommandList::Level ? m_levelList : m_zlfEndList;
    if (list->GetSelection() == wxNOT_FOUND)
        return;

    BusyScope busy(m_busy);
    ToolInputs inputs = m_inputs;
    inputs.levelItem = m_levelList->GetSelection();
    inputs.zlfEnd = m_zlfEndList->GetSelection() == 1 ? ZlfEnd::Eof : ZlfEnd::Bof;
    inputs.mode = ChosenMode();
    inputs.outputName = OutputNameFor(command, inputs);
    if (inputs.outputName != m_inputs.outputName) {
        // "iso2dax" names its output itself.
        m_inputs.outputName = inputs.outputName;
        m_rows.SetCellText(0, kOutputNameColumn, inputs.outputName);
        m_fileList->RowsChanged();
    }

    if (!MayWriteOutput(command, inputs)) {
        SetPane(kPaneStatus, CString("Stopped: existing file kept"));
        return;
    }

    m_running = command;
    m_runningList = list;
    m_runningOutput = inputs.outputName;
    m_controlsDisabled = false;
    m_resultShown = false;
    m_lastBox.clear();
    if (!ChecksBeforeDisabling(command))
        DisableForCommand();

    const ConversionResult result = RunToolCommand(command, inputs, m_mode3Store, *this, this);
    if (result.Succeeded() && !m_resultShown)
        ShowResult(command, result);
    m_progressBar.reset();
    if (!result.Succeeded()) {
        // No output to name, no count to go on: the panes say the command stopped.
        SetPane(kPaneFile, CString());
        SetPane(kPaneBytes, CString());
        m_statusBar->SetStatusText(StoppedPaneText(m_lastBox), kPaneStatus);
    }
    // Every way out gives "Exit" and the command's list back; the command
    // buttons, once disabled, wait for the next drop.
    if (m_controlsDisabled) {
        SetPane(kPanePercent, "0%");
        m_exitButton->Enable();
        list->Enable();
        if (result.Succeeded()) {
            m_levelList->Enable();
            if (EnablesZlfEndListWhenDone(command))
                m_zlfEndList->Enable();
        }
    }

    if (m_closeRequested) {
        m_closeRequested = false;
        CallAfter([this] { Close(); });
    }
}

bool CompressionToolsDialog::MayWriteOutput(ToolCommand command, const ToolInputs& inputs)
{
    if (!WritesNewOutput(command))
        return true;
    const std::string path = inputs.folder + inputs.outputName;
    struct stat info {};
    // A folder is refused by the command itself.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return true;
    const int answer = ::ShowMessageBox(this, ToDisplayText(ReplaceQuestion(inputs.outputName).view()), GetTitle(),
                                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return answer == wxYES;
}

void CompressionToolsDialog::DisableForCommand()
{
    m_controlsDisabled = true;
    EnableCommands({});
    m_exitButton->Disable();
    m_runningList->Disable();
    if (ShowsProgressBar(m_running) && !IsImageConversion(m_running)) {
        SetPane(kPaneFile, m_runningOutput);
        LayProgressBar(100);
    }
}

void CompressionToolsDialog::LayProgressBar(int upper)
{
    CDibImage skin;
    const bool skinned = skin.LoadFromResource(kProgressSkinId);
    m_progressBar = std::make_unique<CPaneProgressBar>(m_progressHost, upper, skinned ? &skin.GetBitmap() : nullptr);
}

void CompressionToolsDialog::ConversionStarted(std::uint64_t count)
{
    if (!m_controlsDisabled)
        DisableForCommand();
    SetPane(kPaneBytes, CountText(m_running, count));
    SetPane(kPaneFile, m_runningOutput);
    LayProgressBar(static_cast<int>(std::clamp<std::uint64_t>(count, 1, INT_MAX)));
}

void CompressionToolsDialog::BlocksDone(std::uint64_t done)
{
    if (CountsBlocksInPane(m_running))
        SetPane(kPaneBytes, FormatString("%" PRIu64 " block", done));
    if (m_progressBar)
        m_progressBar->SetPos(static_cast<int>(std::min<std::uint64_t>(done, INT_MAX)), true);
}

void CompressionToolsDialog::ConversionDone(const ConversionResult& result)
{
    if (m_progressBar)
        m_progressBar->SetPos(m_progressBar->GetUpper(), true);
    SetPane(kPanePercent, "100%");
    ShowResult(m_running, result);
    m_resultShown = true;
}

void CompressionToolsDialog::ShowResult(ToolCommand command, const ConversionResult& result)
{
    const ResultTexts texts = ResultTextsFor(result);
    SetPane(kPaneFile, m_inputs.outputName);
    if (ShowsSizeWhenDone(command))
        SetPane(kPaneBytes, texts.outputSize);
    m_rows.SetCellText(0, kOutputSizeColumn, texts.outputSize.view());
    m_rows.SetCellText(0, kRatioColumn, texts.ratio.view());
    m_fileList->RowsChanged();
    // Seen before the done box comes up.
    m_fileList->Update();
    m_statusBar->Update();
}

void CompressionToolsDialog::OnClose(wxCloseEvent& event)
{
    // The command's loop runs inside this window's handlers: the window
    // closes once the command has ended.
    if (m_busy && event.CanVeto()) {
        m_closeRequested = true;
        event.Veto();
        return;
    }
    event.Skip();
}

void CompressionToolsDialog::ShowMessageBox(const CString& text, BoxIcon icon)
{
    m_lastBox = ToDisplayText(text.view());
    ::ShowMessageBox(this, ToDisplayText(text.view()), GetTitle(),
                     wxOK | (icon == BoxIcon::Warning ? wxICON_WARNING : wxICON_INFORMATION));
}

void CompressionToolsDialog::LogLine(const CString&)
{
    // This window has no log.
}

void CompressionToolsDialog::SetStatusText(const CString& text)
{
    SetPane(kPaneStatus, text);
}

void CompressionToolsDialog::SetProgress(int percent)
{
    SetPane(kPanePercent, FormatString("%d%%", percent));
    // The image conversions' bar counts blocks instead.
    if (m_progressBar && !IsImageConversion(m_running))
        m_progressBar->SetPos(percent, true);
}

bool CompressionToolsDialog::AbortRequested()
{
    // A command cannot be stopped once it runs.
    PumpMessages();
    return false;
}
