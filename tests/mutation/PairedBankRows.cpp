// Mutation rows of the paired banks: SPH/SPB, PACK, FAT/BIG.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> PairedBankRows()
{
    return {};
}

} // namespace mutation
