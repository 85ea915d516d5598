// "Load": reads the list that the folder and list-name fields name into the
// rows, and decides the form Save writes.
#pragma once

#include "RelinkerList.h"

namespace kelvo::relinker {

struct LoadOutcome : CommandOutcome {
    // The name is not a .TXT/.NEW list: only "Open" comes back and drops are taken again.
    bool nameRefused = false;
};

// Replaces the rows (emptied first, also when the load fails), clears the
// four visible master fields, ticks sectorLba for sector lists, sets
// hasAdxRows when a row's Type is ADX or adx (never clears it).
LoadOutcome LoadList(RelinkerList& list, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
