// Data Rebuild File would not carry over. The rebuilt image holds the head
// and the listed files only, so a file of some tree (ISO 9660, Joliet or UDF)
// whose data lies behind the head in no listed file (a hidden file, an
// associated file, a file of one tree only) would point at other bytes
// afterwards. A listing refuses such an image instead.
#pragma once

#include "InputFile.h"
#include "LbaList.h"
#include "IsoLayout.h"
#include "IsoTrees.h"
#include "UdfVolume.h"

#include <string>
#include <vector>

namespace kelvo::disc {

// listed: the listed files' sectors, counted from the volume's sector 0;
// head: the sectors Rebuild File keeps. Empty when every file's data is
// kept, else which file is not (its sector and size).
std::string FindUnlistedData(const IsoTreeScan& trees, const udf::Volume& udf, std::vector<SectorRange> listed,
                             std::uint64_t head);

// What a listing reads of the image's trees, for the head and for the check.
struct ImageTrees {
    IsoTreeScan iso;
    udf::Volume udf;
};

// base: byte offset of the volume's sector 0. A UDF file system that Rebuild
// File could not keep up to date ends the call with code (e.g. "1101k").
ImageTrees ReadRebuildableTrees(InputFile& image, std::uint64_t base, const std::string& bigFile,
                                const char* code);

// Ends the call with code when some tree's data lies in no listed entry;
// sectorBase is taken off each entry's start to count it from the volume's
// sector 0. subject names what is refused ("layer 1 of <file>", say).
void RequireAllDataListed(const ImageTrees& trees, const std::vector<LbaListEntry>& entries,
                          std::uint64_t sectorBase, std::uint64_t head, const std::string& subject,
                          const char* code);

} // namespace kelvo::disc
