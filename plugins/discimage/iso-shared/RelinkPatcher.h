// The patch part of the ISO image shrinkers: each relink line's new start and
// size go into the file's directory record at its LbaPos, into the same file's
// records of every other ISO 9660 tree (Joliet) and into its UDF file entry;
// for the DVD-ROM generator layout also at the line's UDF column. Every line
// is checked against the rebuilt image first (its LbaPos must hold a file's
// record whose extent fields agree in both byte orders), and nothing is
// written unless all of them pass.
#pragma once

#include "BinaryFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::disc {

// Where a relink list's values go in the rebuilt file.
struct RelinkLayout {
    int columns = 3;               // of the relink list
    bool generatorColumn = false;  // column 4 is the UDF extent position of the DVD-ROM generator layout
    std::uint64_t volumeBase = 0;  // byte offset of the ISO volume's sector 0 in the rebuilt file
    std::uint32_t sectorBias = 0;  // a listed StartLba is the extent + this
};

struct RelinkRequest {
    std::string newFile;
    std::string relinkList;
    std::string lbaIndex;
    RelinkLayout layout;
};

// Opens the relink list ("Code 402") and the index ("Code 404- "), reads at
// most one line per index record, and writes all patches into image (opened
// read-write by the caller). Returns the offsets of the volume descriptors
// that keep a volume size (primary and supplementary).
std::vector<std::uint64_t> PatchRelinkedFiles(BinaryFile& image, const RelinkRequest& request);

} // namespace kelvo::disc
