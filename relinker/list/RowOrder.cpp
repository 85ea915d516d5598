/*
 * Checks that the number of selected rows fits the command, then hands the move to SortableRows,
 * so a command that cannot run changes nothing.
 */
#include "RowOrder.h"

namespace kelvo::relinker {

bool CanRunRowOrder(const SortableRows& rows, RowOrderCommand command)
{
    const std::size_t selected = rows.CountRows(kRowSelected);
    return command == RowOrderCommand::SwapRows ? selected == 2 : selected == 1;
}

bool RunRowOrder(SortableRows& rows, RowOrderCommand command)
{
    if (!CanRunRowOrder(rows, command))
        return false;
    const long first = rows.FindNextRow(kRowSelected, -1);
    switch (command) {
    case RowOrderCommand::MoveUp:
        rows.MoveUp(first, 1);
        break;
    case RowOrderCommand::MoveDown:
        rows.MoveDown(first, 1);
        break;
    case RowOrderCommand::MoveToTop:
        rows.MoveToTop(first);
        break;
    case RowOrderCommand::MoveToBottom:
        rows.MoveToBottom(first);
        break;
    case RowOrderCommand::SwapRows:
        // The search resumes after first, and the check above has ensured exactly two selected
        // rows, so this finds the second.
        rows.SwapRows(first, rows.FindNextRow(kRowSelected, first));
        break;
    }
    return true;
}

} // namespace kelvo::relinker
