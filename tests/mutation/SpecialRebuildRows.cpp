// Mutation rows of the paired archives with rebuilds of their own: UPF, HSH/PK2, TOC.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> SpecialRebuildRows()
{
    return {};
}

} // namespace mutation
