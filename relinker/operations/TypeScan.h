// "Scan psp FileName": reads the first four bytes of each ticked entry in
// the image and marks the row with the icon of the entry's kind.
#pragma once

#include "relinker/list/RelinkerList.h"

#include <string>
#include <string_view>

namespace kelvo::relinker {

// The icon for an entry that starts with these bytes (kIconPlain for none
// of the known kinds, or fewer than four bytes).
int EntryKindIcon(std::string_view firstBytes);

// Writes no file and changes no row text; failures as ExtractTicked's.
CommandOutcome ScanTickedTypes(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
