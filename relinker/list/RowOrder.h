// The "Position" menu: moves of the selected row and the swap of two
// selected rows. The row keeps its Number, so it shows where it came from.
#pragma once

#include "ui/rows/SortableRows.h"

namespace kelvo::relinker {

enum class RowOrderCommand { MoveUp, MoveDown, MoveToTop, MoveToBottom, SwapRows };

// Moves take exactly one selected row; the swap exactly two.
bool CanRunRowOrder(const SortableRows& rows, RowOrderCommand command);
// Runs the command on the first selected row (and the next selected one for
// the swap). False when it cannot run; a move at the end of the list runs
// and leaves the order as it was.
bool RunRowOrder(SortableRows& rows, RowOrderCommand command);

} // namespace kelvo::relinker
