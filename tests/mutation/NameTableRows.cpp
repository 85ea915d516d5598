// Mutation rows of the archives with name tables: BF, PCK, PFS, PAK, DAT, POD, WAD.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> NameTableRows()
{
    return {};
}

} // namespace mutation
