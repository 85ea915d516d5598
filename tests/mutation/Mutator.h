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
// appended, a hostile or empty name written over a name, or what a header
// word points at copied behind the data with the word moved to it.
MutatedCase Mutate(const Fixture& fixture, std::uint64_t seed, unsigned caseNumber);

// Names that try to leave the folder, forge list lines or upset a parser.
const std::vector<std::string>& HostileNames();

} // namespace mutation
