// Damage made from a seed: the same seed always damages a fixture the same
// way, and the description says exactly what was done, so a failing case can
// be told and repeated.
#pragma once

#include "MutationFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mutation {

struct MutatedCase {
    std::vector<FixtureFile> files;
    std::string description;
};

// Case 0 is the fixture as it is; every other case applies one or two
// mutations chosen by the seed: bit flips, a 32-bit word set to 0,
// 0xFFFFFFFF, 0x7FFFFFFF or the file's size (either byte order), a cut, junk
// appended, or a hostile name written over a name.
MutatedCase Mutate(const Fixture& fixture, std::uint64_t seed, unsigned caseNumber);

// Names that try to leave the folder, forge list lines or upset a parser.
const std::vector<std::string>& HostileNames();

} // namespace mutation
