#include "PluginChoice.h"

#include "FileOpening.h"
#include "LbaList.h"
#include "PluginContract.h"
#include "PluginLibrary.h"

namespace {

CString LoaderText(const PluginCallError& error, const char* loadFailed, const char* exportMissing)
{
    CString text = FormatString(error.loadFailed ? loadFailed : exportMissing, error.errorCode);
    if (!error.detail.empty())
        text += "\n" + CString(error.detail);
    return text;
}

} // namespace

ChoiceResult ChoosePlugin(const PluginEntry& entry)
{
    ChoiceResult result;
    PluginChoice& choice = result.choice;
    PluginCallError error;
    if (!PluginLibrary::CallInt(entry.modulePath, kExportOpenCheck, 0, choice.openMode, error)) {
        result.outcome = ChoiceOutcome::ModuleUnusable;
        result.message = LoaderText(error, "LoadLibrary failed 1. \nOpen Check Error code: %d",
                                    "GetProcAddress failed 1. \nError code: %d");
        return result;
    }
    if (!PluginLibrary::CallString(entry.modulePath, kExportFileId, choice.displayName, error)) {
        result.outcome = ChoiceOutcome::ModuleUnusable;
        result.message = LoaderText(error, "LoadLibrary failed 2. \nFile ID Error code: %d",
                                    "GetProcAddress failed 2. \nError code: %d");
        return result;
    }
    choice.modulePath = entry.modulePath;
    choice.fileName = entry.fileName.c_str();

    PluginModuleFile module;
    std::string reason;
    if (!ReadPluginModuleFile(entry.modulePath, module, reason)) {
        result.outcome = ChoiceOutcome::FileUnreadable;
        result.message = FormatString("Code 0110a - The system cannot open the device or file specified. %s",
                                      entry.modulePath.c_str());
        return result;
    }
    choice.trailer = module.trailer;
    choice.banner = module.banner;
    choice.listSuffix = module.trailer.listSuffix.IsEmpty() ? CString(kDefaultListSuffix) : module.trailer.listSuffix;
    choice.windowTitle = FormatString("%s - %s [%s]", kProgramTitle, entry.fileName.c_str(), module.trailer.headerTag.c_str());

    if (!IsAcceptedModuleName(module.moduleName)) {
        result.outcome = ChoiceOutcome::Refused;
        result.message = FormatString("Code 0013 - Error The data is invalid. %s", entry.modulePath.c_str());
    }
    return result;
}

bool ChooseListItem(const PluginTable& table, int item, int previousOpenMode, WindowControls& controls,
                    PluginChoice& chosen)
{
    if (item <= 0) {
        controls.SetPaneText(StatusPane::OpenCheck, "0");
        controls.ShowMessageBox("No Data Type has been selected!", BoxIcon::Information);
        controls.SetWindowTitle(kProgramTitle);
        controls.ShowBackground({});
        return false;
    }
    const PluginEntry* entry = table.EntryForListItem(item);
    if (!entry)
        return false;
    const ChoiceResult result = ChoosePlugin(*entry);
    switch (result.outcome) {
    case ChoiceOutcome::ModuleUnusable:
        controls.ShowMessageBox(result.message, BoxIcon::Information);
        controls.ResetPluginList();
        return false;
    case ChoiceOutcome::FileUnreadable:
        controls.LogLine(result.message);
        controls.ShowMessageBox(result.message, BoxIcon::Warning);
        controls.EnableOpenButtons(true, OpenButtonsFor(previousOpenMode).table);
        controls.EnableStepButtons(true);
        return false;
    case ChoiceOutcome::Refused:
        // The window keeps the refused module's picture and title, but nothing can run with it.
        controls.AppendPlainLog(result.message);
        controls.SetWindowTitle(result.choice.windowTitle);
        controls.ShowBackground(result.choice.banner);
        controls.ShowMessageBox(result.message, BoxIcon::Information);
        controls.ResetPluginList();
        return false;
    case ChoiceOutcome::Chosen:
        break;
    }
    chosen = result.choice;
    controls.SetPaneText(StatusPane::OpenCheck, FormatString("%i", chosen.openMode));
    controls.ShowBackground(chosen.banner);
    const OpenButtons open = OpenButtonsFor(chosen.openMode);
    controls.EnableOpenButtons(open.big, open.table);
    controls.SetWindowTitle(chosen.windowTitle);
    return true;
}
