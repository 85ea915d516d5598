// Mutation rows of the archives whose layout is computed: BND, BIG/VIV, ZAP, VPP.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> ComputedLayoutRows()
{
    return {};
}

} // namespace mutation
