// Pieces the four steps share: log lines with the time, failure reports,
// calling the chosen plug-in with the texts of each call site, reading the
// plug-in's result from the error file, counting list columns.
#pragma once

#include "StepFeedback.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>

struct WorkFileProblem;

namespace steps {

// "hh:mm:ss" on a 12-hour clock, as the log has always shown it.
CString TimeOfDay();
// A log line that begins with the time and " - ".
void LogTimed(StepFeedback& feedback, const CString& text);

// Shows the message in a box, logs it when asked, and says how the window
// leaves its controls.
StepResult StopWithBox(StepFeedback& feedback, AfterStep after, BoxIcon icon, const CString& message, bool logged = true);

// The texts of one call site: "LoadLibrary failed 11. \nExtracting LBA Error code: %d" and its partner.
struct CallSite {
    const char* loadFailed;
    const char* exportMissing;
};

// Calls EXTRACTLBA or REBUILDLBA and reads its verdict from the error file.
// On failure the result says how to go on; true when the plug-in succeeded.
bool CallWorkingExport(const StepInputs& inputs, const char* exportName, const CallSite& site,
                       StepFeedback& feedback, StepResult& failure);
// Calls Onpadding.
bool CallPadding(const StepInputs& inputs, const CallSite& site, StepFeedback& feedback, int& padding,
                 StepResult& failure);

// The '|' characters of a list's first line (to its first line end, or its
// end), read without loading the rest. False when the list cannot be read
// (problem, when given, says why); empty tells an empty list.
bool CountListColumns(const std::string& listPath, int& columns, bool& empty, WorkFileProblem* problem = nullptr);

// Whether a listed range may be copied out of a file of fileSize bytes. A
// range may pass the end by at most tolerance bytes (the padding unit: a last
// entry's padding is not always stored, and is filled with zeros); past that
// the list asks for bytes the file does not hold. An empty range never
// copies anything, so it always fits.
enum class RangeFit { Inside, StartsPastEnd, ReachesPastEnd };
RangeFit FitListedRange(std::uint64_t start, std::uint64_t length, std::uint64_t fileSize, std::uint64_t tolerance);

// A long entry name is shown by its last component.
CString ShortEntryName(const std::string& listName);

std::string Decimal(std::uint64_t value);

} // namespace steps
