// The small pictures a row of the Relinker's list can show: 0 a plain row,
// 1 relinked, 2 to 4 found by name, hash or file ID, 5 injected, 6 replaced
// by a dummy, and the kinds of the entry type scan (7 to 18).
#pragma once

#include <memory>

class wxImageList;

namespace kelvo::relinker {

constexpr int kRowImageCount = 21;

// From the strip bitmap 308 (16 x 16 pictures, magenta transparent) when the
// program carries it, else drawn here: one marked square per picture.
std::unique_ptr<wxImageList> MakeRowImages();

} // namespace kelvo::relinker
