// The plug-ins of the mutation pass: one row each (MutationRows.cpp).
#pragma once

#include "MutationFixture.h"

#include <string>
#include <vector>

namespace mutation {

struct MutationRow {
    std::string deliverable;   // the .kvx without its extension
    unsigned cases;            // damaged copies tried, besides the valid fixture
    Fixture (*makeFixture)();
};

const std::vector<MutationRow>& MutationRows();

// Rows of plug-in families kept in files of their own.
std::vector<MutationRow> FlatTableRows();    // FlatTableRows.cpp: RCF, BIN, PAK, ZAR, VIV, RKV
std::vector<MutationRow> SharedTableRows();  // SharedTableRows.cpp: IND/ARC, ROM/000 SPK, ZZDATA/ZDIR

} // namespace mutation
