// Mutation rows of the plug-ins with one table for several big files.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> SharedTableRows()
{
    return {};
}

} // namespace mutation
