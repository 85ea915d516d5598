// Runs the four steps on a built plug-in as the main window would, recording
// what they report.
#pragma once

#include "FourSteps.h"
#include "StatusPane.h"
#include "StepFeedback.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class RecordingStepFeedback : public StepFeedback {
public:
    void ShowMessageBox(const CString& text, BoxIcon icon) override { boxes.emplace_back(text.str(), icon); }
    void LogLine(const CString& text) override { log.push_back(text.str()); }
    void SetStatusText(const CString& text) override { panes[StatusPane::Status] = text.str(); }
    void SetProgress(int percent) override { progress.push_back(percent); }
    bool AbortRequested() override { return ++abortChecks > abortAfter; }
    // Each report lands in the pane the window shows it in.
    void ShowFileName(const CString& name) override { panes[StatusPane::File] = name.str(); }
    void ShowAmount(const CString& text) override { panes[StatusPane::Bytes] = text.str(); }
    void ShowPadding(int padding) override { panes[StatusPane::Padded] = std::to_string(padding); }
    void ShowListColumns(int columns) override { panes[StatusPane::PosSet] = std::to_string(columns); }
    void ShowProgressRestart() override { panes[StatusPane::LastEnd] = "  0%"; }

    // Whether some log line ends with text (log lines begin with the time).
    bool Logged(const std::string& text) const;

    long abortAfter = 1L << 60;
    long abortChecks = 0;
    std::vector<std::pair<std::string, BoxIcon>> boxes;
    std::vector<std::string> log;
    std::map<StatusPane, std::string> panes;
    std::vector<int> progress;
};

class StepRunner {
public:
    // A plug-in and its files; folders end with '/'. The open mode and the
    // trailer come from the plug-in, as on selection.
    StepRunner(const std::string& pluginPath, const std::string& bigFolder, const std::string& bigName,
               const std::string& tableFolder = "", const std::string& tableName = "");

    ::StepResult ExtractLba() { return RunExtractLbaStep(inputs, feedback); }
    ::StepResult ExtractFile() { return RunExtractFileStep(inputs, feedback, mode3); }
    ::StepResult RebuildFile() { return RunRebuildFileStep(inputs, feedback); }
    ::StepResult RebuildLba() { return RunRebuildLbaStep(inputs, feedback); }

    // All four in order; the first failure's message, or "" when all succeeded.
    std::string RunAll();

    StepInputs inputs;
    RecordingStepFeedback feedback;
    Mode3HeaderStore mode3;
};

} // namespace kit
