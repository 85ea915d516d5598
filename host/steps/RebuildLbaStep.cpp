// Step 4: the plug-in patches the relink list's new starts and sizes into the
// NEW- file; the index goes away, so the next pass starts again with step 1.
#include "FourSteps.h"
#include "StepFileNames.h"
#include "StepStart.h"
#include "StepSupport.h"

#include "BinaryFile.h"
#include "LbaIndex.h"
#include "MessagePump.h"
#include "PluginContract.h"

#include <cstdio>

using namespace steps;

namespace {
const CallSite kRebuildSite = {"LoadLibrary failed 42. \nError code: %d",
                               "GetProcAddress failed 41. \nRebuliding LBA Error code: %d"};
}

StepResult RunRebuildLbaStep(StepInputs& inputs, StepFeedback& feedback)
{
    StepResult failure;
    StepStart start;
    if (!start.Begin(inputs, feedback, failure))
        return failure;
    feedback.SetStatusText("Rebuilding LBA, please Wait");
    if (!CallWorkingExport(inputs, kExportRebuildLba, kRebuildSite, feedback, failure))
        return failure;

    const DerivedFileNames names = DeriveStepFileNames(inputs);
    std::uint64_t indexSize = 0;
    if (!GetFileSize(names.lbaIndex, indexSize))
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 401 - Error!!! Opening %s", names.lbaIndex.c_str()));
    if (indexSize < kIndexRecordSize)
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                    FormatString("Code mod 4 - Error!!! invalid size %s", names.lbaIndex.c_str()));
    const std::uint64_t records = indexSize / kIndexRecordSize;

    LogTimed(feedback, "[4. Rebuild LBA]");
    int shown = -1;
    for (std::uint64_t i = 0; i < records; ++i) {
        const int percent = static_cast<int>((i + 1) * 100 / records);
        if (percent != shown) {
            feedback.SetProgress(shown = percent);
            feedback.ShowAmount(FormatString("%llu Files", static_cast<unsigned long long>(i + 1)));
        }
        PumpMessages();
    }
    feedback.ShowAmount(FormatString("%llu Files", static_cast<unsigned long long>(records)));
    feedback.SetStatusText("Rebuilding LBA done !");
    feedback.ShowFileName(names.newPatched.c_str());
    LogTimed(feedback, "Rebuilding LBA done");
    LogTimed(feedback, CString(names.newPatched.c_str()) + " <- LBA Table Patched");

    // Every later step needs a fresh listing now.
    std::remove(names.lbaIndex.c_str());

    StepResult done;
    done.completionText = "Rebuilding LBA done !";
    return done;
}
