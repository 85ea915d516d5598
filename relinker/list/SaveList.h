// "Save": writes the rows, in their current order, back to the list in the
// form it was loaded in; the previous list is kept under the "bak-" name.
#pragma once

#include "RelinkerList.h"

#include <string>

namespace kelvo::relinker {

struct SaveNames {
    std::string list;      // folder + list name
    std::string modified;  // folder + "Modified-" + list name: written first
    std::string backup;    // folder + "bak-" + list name: the previous list
};
SaveNames SaveNamesOf(const RelinkerList& list);

// The done box comes only after both renames succeeded; a failed rename is
// reported with the names, and the list is never left missing.
CommandOutcome SaveList(const RelinkerList& list, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
