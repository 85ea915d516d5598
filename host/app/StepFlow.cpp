#include "StepFlow.h"

#include "FileOpening.h"

namespace {

void ShowCompletionNotice(const CString& text, WindowControls& controls)
{
    // The sound loops while the notice is open.
    if (controls.StartCompletionSound()) {
        controls.ShowMessageBox(text, BoxIcon::Information);
        controls.StopCompletionSound();
        return;
    }
    controls.ShowMessageBox(text + "\n[An Error Occured Attempting to play sound or No Sound Selected]",
                            BoxIcon::Information);
}

} // namespace

StepStart StartOfStep(int step)
{
    constexpr unsigned kProgressSkins[] = {284, 207, 285, 286};
    StepStart start;
    start.abortable = step == 2 || step == 3;
    start.busyPicture = step != 2;
    if (step >= 1 && step <= 4)
        start.progressSkin = kProgressSkins[step - 1];
    return start;
}

StepResult RunStepNumber(int step, StepInputs& inputs, StepFeedback& feedback)
{
    switch (step) {
    case 1:
        return RunExtractLbaStep(inputs, feedback);
    case 2: {
        Mode3HeaderStore mode3;
        return RunExtractFileStep(inputs, feedback, mode3);
    }
    case 3:
        return RunRebuildFileStep(inputs, feedback);
    default:
        return RunRebuildLbaStep(inputs, feedback);
    }
}

void EndOfStep(int step, const StepResult& result, int openMode, WindowControls& controls)
{
    const OpenButtons open = OpenButtonsFor(openMode);
    switch (result.after) {
    case AfterStep::Done:
        ShowCompletionNotice(result.completionText, controls);
        controls.SetPaneText(StatusPane::LastEnd, "  0%");
        controls.EnableOpenButtons(open.big, open.table);
        controls.EnableStepButtons(true);
        controls.ShowDone(step);
        return;
    case AfterStep::Failed:
        controls.EnableOpenButtons(open.big, open.table);
        controls.EnableStepButtons(true);
        return;
    case AfterStep::StepButtonsLocked:
        controls.EnableOpenButtons(open.big, open.table);
        controls.EnableStepButtons(false);
        return;
    case AfterStep::PluginUnusable:
        controls.ResetPluginList();
        controls.EnableOpenButtons(open.big, open.table);
        controls.EnableStepButtons(true);
        return;
    }
}
