// Mutation rows of the archives with compressed entries or directories: ARC, DAT.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> CompressedEntryRows()
{
    return {};
}

} // namespace mutation
