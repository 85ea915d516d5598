// The round trip of a one-file archive whose table counts whole 2048-byte
// sectors: list, extract, edit, rebuild, patch, then list and extract the
// NEW- file again. Sizes are stored rounded up to sectors, so the second
// listing shows each relink size rounded up, and an entry stored as it is
// comes back with the rebuild's padding to its last sector. A compressed entry (a non-zero
// hash column under a compressing plug-in) must come back byte for byte.
#pragma once

#include "RoundTrip.h"

#include <functional>
#include <string>

namespace afsfixture {

// Returns "" when the round trip holds, else what went wrong first.
std::string CheckSectorRoundTrip(const kit::RoundTripFiles& files, const std::function<void(const std::string&)>& edit);

} // namespace afsfixture
