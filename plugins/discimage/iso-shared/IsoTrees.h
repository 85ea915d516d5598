// Every ISO 9660 directory tree of a volume, followed record by record: the
// primary one and each supplementary one (Joliet). The listing takes from it
// where the volume's own structures lie (the head of the image must keep
// them all); the shrinker takes every file record, so a moved file is moved
// in every tree. The walk has a depth bound and fails on a directory reached
// twice (a loop).
#pragma once

#include "IsoLayout.h"

#include "InputFile.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::disc {

struct TreeFileRecord {
    std::uint64_t offset = 0;   // of the record in the file
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
    bool supplementary = false;  // of a Joliet (supplementary) tree
    // Its path as NameKey keys ("DATA/B.DAT"): by identifiers, and by Rock
    // Ridge names where the tree has them.
    std::vector<std::string> paths;
};

// An El Torito boot catalog: the boot record's pointer to it and its boot
// entries' start fields, which point at boot images.
struct BootCatalog {
    std::uint64_t pointerAt = 0;  // byte offset of the boot record's catalog sector field
    std::uint32_t sector = 0;
    // Offset in the catalog of an entry's start field, and the sectors it loads.
    std::vector<std::pair<std::size_t, SectorRange>> images;
};

struct IsoTreeScan {
    // Primary and supplementary descriptors: each keeps a volume space size.
    std::vector<std::uint64_t> descriptors;
    // The descriptor set, the path tables, the directories and the Rock Ridge
    // continuation areas of every tree.
    std::vector<SectorRange> structures;
    // Every record of every tree that is not a directory.
    std::vector<TreeFileRecord> files;
    std::optional<BootCatalog> boot;
};

// Whether a scan reads the boot catalog's entries. A rebuilt image's catalog
// may have moved, so its old sector holds another file's bytes or lies past
// the end: the shrinker reads the entries where the catalog lies now.
enum class BootEntries { Read, Skip };

// base: byte offset of the volume's sector 0 in the file.
IsoTreeScan ScanIsoTrees(InputFile& image, std::uint64_t base, BootEntries bootEntries = BootEntries::Read);

// The boot entries of the catalog in catalogSector (BootCatalog::images).
std::vector<std::pair<std::size_t, SectorRange>> ReadBootImages(InputFile& image, std::uint64_t base,
                                                                std::uint32_t catalogSector);

} // namespace kelvo::disc
