// Mutation rows of the archives with folder trees and bigfiles: BIN, DAT, BF, PAK, RSC, HOG.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> BigFileTreeRows()
{
    return {};
}

} // namespace mutation
