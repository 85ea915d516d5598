// Mutation rows of the archives whose directory travels in a side table: PAK, REZ, NAZ, DAT.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> SideTableRows()
{
    return {};
}

} // namespace mutation
