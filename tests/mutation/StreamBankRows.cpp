// Mutation rows of the stream banks: STREAMS, VBG, SSH/BKS.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> StreamBankRows()
{
    return {};
}

} // namespace mutation
