// Mutation rows of the tables inside a game executable: ELF, BIN, FOA, IMG.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> ExecutableTableRows()
{
    return {};
}

} // namespace mutation
