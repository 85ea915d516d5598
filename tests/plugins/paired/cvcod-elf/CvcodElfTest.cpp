#include "SectorTableTests.h"

INSTANTIATE_TEST_SUITE_P(CurseOfDarkness, SectorTable, ::testing::Values(fixture::kCurseOfDarkness));
