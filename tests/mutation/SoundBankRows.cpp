// Mutation rows of the sound banks: NPSF, HDR/DAT, MPF/MUS.
#include "MutationRows.h"
#include "RowHelpers.h"

namespace mutation {

std::vector<MutationRow> SoundBankRows()
{
    return {};
}

} // namespace mutation
