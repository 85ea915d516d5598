// Mutation rows of the plug-ins with single archives with flat tables.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> FlatTableRows()
{
    return {};
}

} // namespace mutation
