// Mutation rows of the wave banks: XWB, RXWS, PCM with part files.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> WaveBankRows()
{
    return {};
}

} // namespace mutation
