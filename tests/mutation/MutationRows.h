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

} // namespace mutation
