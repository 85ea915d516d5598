#include "SectorTableTests.h"

INSTANTIATE_TEST_SUITE_P(LamentOfInnocence, SectorTable, ::testing::Values(fixture::kLamentOfInnocence));
