// The image head a listing asks Rebuild File to keep (HeaderSectors, the
// first index word): each plug-in's own rule, but never shorter than the
// structures of the image's ISO 9660 trees and of its UDF file system, and
// what their records point at outside file data (Rock Ridge continuation
// areas, an unlisted boot catalog), so the rebuilt image keeps them all.
#pragma once

#include "IsoDirectoryWalk.h"
#include "IsoTrees.h"
#include "UdfVolume.h"

#include <vector>

namespace kelvo::disc {

// The directory of the path table with the largest extent, with the data
// length its own first record gives.
struct LastDirectory {
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
};
LastDirectory FindLastDirectory(InputFile& image, const IsoVolume& volume,
                                const std::vector<PathTableDirectory>& directories);

// ruleSectors raised to the end of the trees' and the UDF volume's
// structures; "Code 101t" when that lies beyond what an index word holds.
std::uint32_t HeaderSectors(InputFile& image, std::uint64_t ruleSectors, const IsoTreeScan& trees,
                            const udf::Volume& udf);

} // namespace kelvo::disc
