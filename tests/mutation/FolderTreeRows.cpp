// Mutation rows of the paired archives with folder trees and token names: IDX/IMG, FHD/BIN, HD6/DAT.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> FolderTreeRows()
{
    return {};
}

} // namespace mutation
