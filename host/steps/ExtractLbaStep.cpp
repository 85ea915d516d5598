// Step 1: the plug-in lists the entries; the host checks its result, asks for
// the alignment, sorts the index's start words and counts the list's columns.
#include "FourSteps.h"
#include "StepFileNames.h"
#include "StepStart.h"
#include "StepSupport.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "LbaIndex.h"
#include "MessagePump.h"
#include "PluginContract.h"
#include "StepConstants.h"
#include "WorkFiles.h"

#include <algorithm>
#include <vector>

using namespace steps;

namespace {

// Load and lookup failures each have their own text, and %d takes the error code. The numbers 11
// and 12 tell this call from the padding call.
const CallSite kExtractSite = {"LoadLibrary failed 11. \nExtracting LBA Error code: %d",
                               "GetProcAddress failed 11. \nError code: %d"};
const CallSite kPaddingSite = {"LoadLibrary failed 12. \nError code: %d", "GetProcAddress failed 12. \nError code: %d"};

// The start words in ascending unsigned order, equal values in index order;
// the other eight bytes of every record stay where they are.
bool SortStartWords(BinaryFile& index, std::uint64_t records, StepFeedback& feedback)
{
    // Holds all whole records in memory, so the file is read once and written once. Bytes after
    // the last whole record are neither read nor changed.
    std::string bytes(static_cast<std::size_t>(records * kIndexRecordSize), '\0');
    if (!index.ReadAt(0, bytes.data(), bytes.size()))
        return false;
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    std::vector<std::uint32_t> starts(records);
    int shown = -1;
    for (std::uint64_t i = 0; i < records; ++i) {
        // The start word is the first field of a record. Starts 30, 10, 20 go back as 10, 20, 30,
        // while the other fields of the three records do not move with them.
        starts[i] = kelvo::LoadLE32(data + i * kIndexRecordSize);
        // Three records give 33, 66 and 100. The caller ensures at least one record, so the
        // division is defined. With shown at -1 even a first value of 0 is displayed, and repeats
        // are left out.
        const int percent = static_cast<int>((i + 1) * 100 / records);
        if (percent != shown)
            feedback.SetProgress(shown = percent);
        PumpMessages();
    }
    std::stable_sort(starts.begin(), starts.end());
    feedback.ShowProgressRestart();
    shown = -1;
    for (std::uint64_t k = 0; k < records; ++k) {
        kelvo::StoreLE32(data + k * kIndexRecordSize, starts[k]);
        const int percent = static_cast<int>((k + 1) * 100 / records);
        if (percent != shown) {
            feedback.SetProgress(shown = percent);
            feedback.ShowAmount(FormatString("%llu Files", static_cast<unsigned long long>(k + 1)));
        }
        PumpMessages();
    }
    feedback.ShowAmount(FormatString("%llu Files", static_cast<unsigned long long>(records)));
    // Until this write the file is unchanged; a failed read returned earlier without altering it.
    return index.WriteAt(0, bytes.data(), bytes.size());
}

} // namespace

// The plug-in's export must run first, since the list and index read afterwards are its result.
// The padding and column count found here are left in the inputs for the later steps.
StepResult RunExtractLbaStep(StepInputs& inputs, StepFeedback& feedback)
{
    LogTimed(feedback, "[1. Extract LBA] ");
    LogTimed(feedback, "Plugin Selected : " + inputs.pluginFileName);

    StepResult failure;
    StepStart start;
    if (!start.Begin(inputs, feedback, failure))
        return failure;
    if (!CallWorkingExport(inputs, kExportExtractLba, kExtractSite, feedback, failure))
        return failure;

    const DerivedFileNames names = DeriveStepFileNames(inputs);
    BinaryFile index;
    std::uint64_t indexSize = 0;
    // Opened once for reading and patching; the alignment read and the sort share this handle.
    if (WorkFileProblem problem; !OpenWorkPatchTarget(names.lbaIndex, index, indexSize, problem))
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                    WithReason("Code 101g - Error!!! Opening " + names.lbaIndex, problem).c_str());
    // Guarantees at least one record, which the percentages in SortStartWords divide by.
    if (indexSize < kIndexRecordSize)
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                    FormatString("Code mod 1 - Error!!! invalid size %s", names.lbaIndex.c_str()));
    // Rounds down: with records of 12 bytes, an index of 30 bytes has 2.
    const std::uint64_t records = indexSize / kIndexRecordSize;

    int padding = 0;
    if (!CallPadding(inputs, kPaddingSite, feedback, padding, failure))
        return failure;
    // This answer is a marker, not an alignment: the real value is in the index. It is read before
    // the start words are rewritten, and the size test refuses an index too short to hold the
    // field.
    if (padding == kPaddingFromIndex) {
        unsigned char word[4] = {};
        if (indexSize < kIndexAlignmentField + sizeof word || !index.ReadAt(kIndexAlignmentField, word, sizeof word))
            return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                        FormatString("Code mod 1 - Error!!! invalid size %s", names.lbaIndex.c_str()));
        padding = static_cast<int>(kelvo::LoadLE32(word));
    }
    inputs.padding = padding;
    feedback.ShowPadding(padding);

    // Close is checked too, because a write error may only show up when the file is closed.
    if (!SortStartWords(index, records, feedback) || !index.Close())
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                    FormatString("Code 101g - Error!!! Opening %s", names.lbaIndex.c_str()));

    int columns = 0;
    bool empty = false;
    if (WorkFileProblem problem; !CountListColumns(names.lbaList, columns, empty, &problem))
        return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Warning,
                    WithReason("Code 2201 - Error Opening " + names.lbaList, problem).c_str());
    // Only stored and shown here; the range of the count is checked when Extract File opens the
    // list.
    inputs.listColumns = columns;
    feedback.ShowListColumns(columns);

    feedback.SetStatusText("Extracting LBA done !");
    feedback.ShowFileName(names.lbaList.c_str());
    LogTimed(feedback, "Extracting LBA done ");
    LogTimed(feedback, names.lbaList.c_str());

    StepResult done;
    done.completionText = "Extracting LBA done";
    return done;
}
