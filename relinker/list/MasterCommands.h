// The master row and relinking: the ticked rows get the master's start and
// size, so after Save the list points those entries at the master's data.
#pragma once

#include "RelinkerList.h"

#include <cstddef>

namespace kelvo::relinker {

// Takes the master fields from the last selected row; no selection empties them.
void SelectMaster(RelinkerList& list);

struct RelinkOutcome : CommandOutcome {
    std::size_t relinked = 0;
};

// The row icon of a relinked row.
constexpr int kRelinkedRowImage = 1;

// Relinks every ticked row to the master and unticks it. A "-LIB.TXT" list
// also hands on the master's FileID and hash.
RelinkOutcome RelinkToMaster(RelinkerList& list, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
