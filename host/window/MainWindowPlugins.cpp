// The plug-in and sound lists, choosing a plug-in, and the big and table files
// the chosen plug-in opens (by dialog or by a drop on the window).
#include "MainWindow.h"

#include "ControlIds.h"
#include "MessageBoxes.h"
#include "StepPictures.h"
#include "WindowText.h"

#include "FileOpening.h"
#include "PluginContract.h"
#include "PluginLibrary.h"
#include "ThemedButton.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

// ---------------------------------------------------------------- lists

void MainWindow::ReloadPlugins()
{
    m_sounds = ListCompletionSounds(m_options.pluginFolder);
    m_soundList->Clear();
    m_soundList->Append(kNoSoundItem);
    for (const std::string& sound : m_sounds)
        m_soundList->Append(ToScreen(sound.c_str()));
    m_soundList->SetSelection(0);

    m_plugins.Scan(m_options.pluginFolder);
    m_pluginList->Clear();
    m_pluginList->Append(kNoPluginItem);
    for (const PluginEntry* entry : m_plugins.ListedEntries())
        m_pluginList->Append(ToScreen(entry->displayName));
    m_pluginList->SetSelection(0);

    int accepted = 0;
    std::string unreadable;
    if (m_plugins.CountAccepted(accepted, unreadable)) {
        GetStatusBar()->SetStatusText(wxString::Format("Plugins: %i", accepted), static_cast<int>(StatusPane::Plugins));
    } else {
        const CString message = FormatString("Code 0001 - Plugin Error Opening %s", unreadable.c_str());
        AddLogLine(message);
        ::ShowMessageBox(this, ToScreen(message), kProgramTitle, wxOK | wxICON_WARNING);
    }
    ReloadQuickLaunch();
    ForgetPlugin();
    SetTitle(kProgramTitle);
}

bool MainWindow::ChooseSound(const wxString& name)
{
    const int item = m_soundList->FindString(name, true);
    if (item == wxNOT_FOUND)
        return false;
    m_soundList->SetSelection(item);
    return true;
}

wxString MainWindow::PluginListText() const
{
    return m_pluginList->GetStringSelection();
}

void MainWindow::ResetPluginList()
{
    m_pluginList->SetSelection(0);
}

// ---------------------------------------------------------------- choosing

void MainWindow::ForgetPlugin()
{
    m_pluginChosen = false;
    m_inputs = StepInputs{};
    m_bigFileName->Clear();
    m_tableFileName->Clear();
    EnableOpenButtons(false, false);
    EnableStepButtons(false);
    for (CDonePicture* done : m_donePictures)
        done->Hide();
}

bool MainWindow::ChoosePluginByText(const wxString& displayName)
{
    const int item = m_pluginList->FindString(displayName, true);
    if (item == wxNOT_FOUND)
        return false;
    m_pluginList->SetSelection(item);
    wxCommandEvent event(wxEVT_COMBOBOX, kIdPluginList);
    OnPluginSelected(event);
    return m_pluginChosen;
}

void MainWindow::OnPluginSelected(wxCommandEvent&)
{
    SaveProfile();
    // Choosing anything forgets the files that were open.
    const int previousOpenMode = m_pluginChosen ? m_choice.openMode : 0;
    ForgetPlugin();
    PluginChoice chosen;
    if (!ChooseListItem(m_plugins, m_pluginList->GetSelection(), previousOpenMode, *this, chosen))
        return;
    m_choice = chosen;
    m_pluginChosen = true;
    m_inputs.openMode = m_choice.openMode;
    m_inputs.trailer = m_choice.trailer;
    m_inputs.pluginPath = m_choice.modulePath;
    m_inputs.pluginFileName = m_choice.fileName;
}

void MainWindow::EnableOpenButtons(bool big, bool table)
{
    m_openBigButton->Enable(big);
    m_openTableButton->Enable(table);
}

bool MainWindow::TableButtonEnabled() const
{
    return m_openTableButton->IsEnabled();
}

bool MainWindow::BigButtonEnabled() const
{
    return m_openBigButton->IsEnabled();
}

// ---------------------------------------------------------------- files

std::string MainWindow::FileDialog(const CString& filter, const wxString& title, const CString& folder)
{
    wxFileDialog dialog(this, title, ToScreen(folder), wxString(), DialogWildcard(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        ::ShowMessageBox(this, "You cancelled.", "No File Chosen", wxOK | wxICON_INFORMATION);
        return {};
    }
    return dialog.GetPath().utf8_string();
}

void MainWindow::OnOpenBigFile(wxCommandEvent&)
{
    CString filter;
    PluginCallError error;
    if (!PluginLibrary::CallString(m_inputs.pluginPath, kExportOpen1, filter, error)) {
        ::ShowMessageBox(this, wxString::Format(error.loadFailed ? "LoadLibrary failed 01. \nError code: %d"
                                                                 : "GetProcAddress failed 01. \nError code: %d",
                                                error.errorCode),
                         kProgramTitle, wxOK | wxICON_INFORMATION);
        m_pluginList->SetSelection(0);
        return;
    }
    const CString folder = m_inputs.bigFolder.IsEmpty() ? CString(m_settings.savePath.c_str()) : m_inputs.bigFolder;
    const std::string path = FileDialog(filter, "Open", folder);
    if (!path.empty())
        UseBigFile(path);
}

void MainWindow::OnOpenTableFile(wxCommandEvent&)
{
    CString filter;
    PluginCallError error;
    if (!PluginLibrary::CallString(m_inputs.pluginPath, kExportOpen2, filter, error)) {
        ::ShowMessageBox(this, wxString::Format(error.loadFailed ? "LoadLibrary failed 02. \nError code: %d"
                                                                 : "GetProcAddress failed 02. \nError code: %d",
                                                error.errorCode),
                         kProgramTitle, wxOK | wxICON_INFORMATION);
        m_pluginList->SetSelection(0);
        return;
    }
    const CString folder = m_inputs.tableFolder.IsEmpty()
                               ? (m_inputs.bigFolder.IsEmpty() ? CString(m_settings.savePath.c_str()) : m_inputs.bigFolder)
                               : m_inputs.tableFolder;
    const std::string path = FileDialog(filter, "Open", folder);
    if (!path.empty())
        UseTableFile(path);
}

void MainWindow::UseBigFile(const std::string& path)
{
    std::string folder, name;
    SplitChosenPath(path, folder, name);
    m_inputs.bigFolder = folder.c_str();
    m_inputs.bigName = name.c_str();
    m_bigFileName->ChangeValue(ToScreen(m_inputs.bigName));
    EnableStepButtons(true);
    m_busy = false;
    m_idle = true;
    SaveProfile();
}

void MainWindow::UseTableFile(const std::string& path)
{
    std::string folder, name;
    SplitChosenPath(path, folder, name);
    m_inputs.tableFolder = folder.c_str();
    m_inputs.tableName = name.c_str();
    m_tableFileName->ChangeValue(ToScreen(m_inputs.tableName));
    EnableStepButtons(true);
    m_busy = false;
    m_idle = true;
    SaveProfile();
}

void MainWindow::DropFile(const std::string& path)
{
    if (!m_pluginChosen || m_busy)
        return;
    std::string folder, name;
    SplitChosenPath(path, folder, name);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    switch (RoleOfDroppedFile(m_choice.openMode, extension, m_choice.trailer.bigFileExtension,
                              m_choice.trailer.tableFileExtension)) {
    case DroppedFileRole::None:
        return;
    case DroppedFileRole::BigFile:
        UseBigFile(path);
        return;
    case DroppedFileRole::TableFile:
        UseTableFile(path);
        return;
    case DroppedFileRole::BothFiles:
        UseTableFile(path);
        UseBigFile(path);
        return;
    }
}
