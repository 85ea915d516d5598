// Entry names packed in 6-bit codes, as the DAT archives keep them.
//
// The packed bytes are one bit stream, least significant bit first; every
// complete group of 6 bits is one code (a trailing 2 or 4 bits are ignored):
//
//   0        end of the name
//   1 to 47  a character of " #$()-./?0123456789_abcdefghijklmnopqrstuvwxyz~"
//   48-63    no character
//
// A first code of 56 or more makes the name begin with the first P characters
// of the previous name, P = (code 1 & 7) + 8 * (code 2 & 31); codes 1 and 2
// then add nothing. The previous name is the raw name built so far after
// every code that adds (or could add) a character, so it runs on from one
// record to the next.
#pragma once

#include <span>
#include <string>

namespace mc3 {

// The decoded name; previous is read for a prefix and updated as above.
std::string DecodePackedName(std::span<const unsigned char> packed, std::string& previous);

} // namespace mc3
