// The row menu's commands that move bytes between the image a list describes
// and the entry files in its extraction folder. Each works on the ticked
// rows in list order, unticks every row it finishes and ends with the box
// the returned outcome names. A failure unticks every row, except when the
// image cannot be opened (the ticks stay for another try).
#pragma once

#include "relinker/list/RelinkerList.h"

#include <string>

namespace kelvo::relinker {

// Copies each entry's bytes from the image into its entry file. The image is
// DerivedImagePath(list) unless the caller names another.
CommandOutcome ExtractTicked(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback);

// Rewrites each entry file as dummyBytes zero bytes (0 to 16, the
// "Dummy/Level" choice).
CommandOutcome ReplaceTickedWithDummy(RelinkerList& list, int dummyBytes, RelinkerFeedback& feedback);

// Rewrites each entry file as a copy of the master row's file. The master
// row, and any row naming the master's file, is left alone.
CommandOutcome ReplaceTickedWithMaster(RelinkerList& list, RelinkerFeedback& feedback);

// Writes each entry file back into the image at its entry's range, in place.
// A file shorter than the range leaves zeros after it; a longer file, or a
// range past the image's end, stops the command.
CommandOutcome InjectTicked(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
