// The "adx2wav" and "wav2adx" buttons: a script beside the list with one
// converter command per ADX row, and a copy of the converter next to it. The
// user runs the script in the folder that holds the entry files.
#pragma once

#include "AdxBatchScript.h"
#include "RelinkerList.h"

#include <string>

namespace kelvo::relinker {

// "<folder><list name before its last '.'>-adx2wav.sh" (or -wav2adx.sh).
std::string AdxBatchFilePath(const RelinkerList& list, AdxConversion conversion);

// converterFolder (ending with '/') holds the built converters; the program's
// own folder in the program, the build folder in tests.
CommandOutcome WriteAdxBatchFile(const RelinkerList& list, AdxConversion conversion,
                                 const std::string& converterFolder, RelinkerFeedback& feedback);

// The same, taking the converters from the program's folder.
CommandOutcome WriteAdxBatchFile(const RelinkerList& list, AdxConversion conversion, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
