// kvx-driver <plug-in.kvx> <export> [arguments]
//
//   Onfileid | OnOpen1 | OnOpen2           prints the returned text
//   Onpadding | Onopencheck                prints the returned number
//   EXTRACTLBA | REBUILDLBA <big file> [<table file>]
//                                          runs the export, prints the error file
//   steps <big file> [<table file>]        runs the four steps as the window does
//   step1 | step2 | step3 | step4 ...      runs steps 1 to N of the four
#include "ErrorCodeRecord.h"
#include "FourSteps.h"
#include "PluginModuleFile.h"
#include "PluginContract.h"
#include "PluginLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

int Usage()
{
    std::fprintf(stderr, "usage: kvx-driver <plug-in.kvx> <export|steps|stepN> [big file] [table file]\n");
    return 2;
}

// Prints what the steps report.
class PrintingFeedback : public StepFeedback {
public:
    void ShowMessageBox(const CString& text, BoxIcon icon) override
    {
        std::printf("[%s] %s\n", icon == BoxIcon::Warning ? "warning" : "information", text.c_str());
    }
    void LogLine(const CString& text) override { std::printf("%s\n", text.c_str()); }
    void SetStatusText(const CString&) override {}
    void SetProgress(int) override {}
    bool AbortRequested() override { return false; }
    void ShowFileName(const CString&) override {}
    void ShowAmount(const CString&) override {}
    void ShowPadding(int) override {}
    void ShowListColumns(int) override {}
    void ShowProgressRestart() override {}
};

int RunSteps(const std::string& plugin, int lastStep, int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    StepInputs inputs;
    std::string folder, name, error;
    SplitPath(argv[3], folder, name);
    inputs.bigFolder = folder.c_str();
    inputs.bigName = name.c_str();
    if (argc > 4) {
        SplitPath(argv[4], folder, name);
        inputs.tableFolder = folder.c_str();
        inputs.tableName = name.c_str();
    }
    PluginModuleFile module;
    PluginCallError callError;
    if (!ReadPluginModuleFile(plugin, module, error) ||
        !PluginLibrary::CallInt(plugin, kExportOpenCheck, 0, inputs.openMode, callError)) {
        std::fprintf(stderr, "%s: %s%s\n", plugin.c_str(), error.c_str(), callError.detail.c_str());
        return 1;
    }
    inputs.trailer = module.trailer;
    inputs.pluginPath = plugin;
    inputs.pluginFileName = plugin.substr(plugin.rfind('/') + 1).c_str();

    PrintingFeedback feedback;
    Mode3HeaderStore mode3;
    for (int step = 1; step <= lastStep; ++step) {
        StepResult result;
        switch (step) {
        case 1: result = RunExtractLbaStep(inputs, feedback); break;
        case 2: result = RunExtractFileStep(inputs, feedback, mode3); break;
        case 3: result = RunRebuildFileStep(inputs, feedback); break;
        default: result = RunRebuildLbaStep(inputs, feedback); break;
        }
        if (result.after != AfterStep::Done)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string plugin = argv[1];
    const std::string name = argv[2];
    PluginCallError error;

    if (name == kExportFileId || name == kExportOpen1 || name == kExportOpen2) {
        CString text;
        if (!PluginLibrary::CallString(plugin, name.c_str(), text, error)) {
            std::fprintf(stderr, "%s\n", error.detail.c_str());
            return 1;
        }
        std::string shown = text.str();
        std::replace(shown.begin(), shown.end(), kFilterSeparator, '|');
        std::printf("%s\n", shown.c_str());
        return 0;
    }
    if (name == kExportPadding || name == kExportOpenCheck) {
        int value = 0;
        if (!PluginLibrary::CallInt(plugin, name.c_str(), 0, value, error)) {
            std::fprintf(stderr, "%s\n", error.detail.c_str());
            return 1;
        }
        std::printf("%d\n", value);
        return 0;
    }
    if (name == kExportExtractLba || name == kExportRebuildLba) {
        if (argc < 4)
            return Usage();
        std::string bigFolder, bigName, tableFolder, tableName;
        SplitPath(argv[3], bigFolder, bigName);
        if (argc > 4)
            SplitPath(argv[4], tableFolder, tableName);
        RemoveErrorCodeRecord();
        if (!PluginLibrary::CallStep(plugin, name.c_str(), bigFolder.c_str(), bigName.c_str(), tableFolder.c_str(),
                                     tableName.c_str(), error)) {
            std::fprintf(stderr, "%s\n", error.detail.c_str());
            return 1;
        }
        const auto record = ReadErrorCodeRecord();
        if (!record) {
            std::fprintf(stderr, "%s left no error file\n", name.c_str());
            return 1;
        }
        if (record->flag == 1) {
            std::printf("%s\n", record->message.c_str());
            return 1;
        }
        std::printf("%s done\n", name.c_str());
        return 0;
    }
    if (name == "steps")
        return RunSteps(plugin, 4, argc, argv);
    if (name.size() == 5 && name.compare(0, 4, "step") == 0 && name[4] >= '1' && name[4] <= '4')
        return RunSteps(plugin, name[4] - '0', argc, argv);
    return Usage();
}
