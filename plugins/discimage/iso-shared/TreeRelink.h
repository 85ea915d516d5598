// The shrinker's view of the moves: each relink line says where one listed
// file went, read against the old extent and size its directory record still
// holds in the rebuilt image's head. Every ISO 9660 tree and the UDF tree are
// then patched from that table, record by record, so every reader of the
// image finds each file at its own new place.
//
// A record of another tree (or a UDF file entry) belongs to the listed file
// whose old extent and size it holds. Several listed files may hold the same
// (empty files, hard links): the one with the record's path is taken, and
// where no path tells them apart, they must still hold the same bytes after
// the rebuild, or the tree cannot follow and the rebuild is refused.
#pragma once

#include "ImagePatches.h"
#include "IsoTrees.h"
#include "UdfVolume.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace kelvo::disc {

struct Relocation {
    std::uint32_t oldExtent = 0;
    std::uint32_t oldSize = 0;
    std::uint32_t newExtent = 0;
    std::uint32_t newSize = 0;
    std::string listedName;          // for messages
    // Its record's paths in its tree, and those of the other trees' records
    // that follow it (NameKey keys).
    std::vector<std::string> paths;
    bool udfFollows = false;  // a UDF file entry was given its place
};

class RelocationTable {
public:
    // rebuilt: the image whose new data decides whether files still match.
    explicit RelocationTable(InputFile& rebuilt) : m_rebuilt(rebuilt) {}

    // recordOffset: of the listed file's directory record.
    Relocation& Add(std::uint64_t recordOffset, Relocation relocation);
    // Each listed file takes the paths its record has in the scan.
    void TakePaths(const IsoTreeScan& trees);

    std::vector<Relocation*> Exact(std::uint32_t extent, std::uint32_t size);
    // Relocated files with data whose old extent starts at sector.
    std::vector<Relocation*> StartingAt(std::uint64_t sector);
    // Relocated files that were empty and have one of the paths.
    std::vector<Relocation*> EmptyNamed(const std::vector<std::string>& paths);
    // A file that was empty, has data now and no UDF file entry followed.
    const Relocation* FilledWithoutUdfEntry() const;

    // The candidate a record with these paths belongs to; nullptr when there
    // is none, or, with why, when it cannot be told.
    Relocation* Choose(const std::vector<Relocation*>& candidates, const std::vector<std::string>& paths,
                       std::string& why);

private:
    bool SameNewData(const Relocation& a, const Relocation& b);

    InputFile& m_rebuilt;
    std::deque<Relocation> m_moves;
    std::map<std::uint64_t, std::size_t> m_byRecord;
    std::multimap<std::pair<std::uint32_t, std::uint32_t>, std::size_t> m_exact;
    std::multimap<std::uint32_t, std::size_t> m_withData;
};

// The 16 bytes at a record's extent field: extent and data length, each in
// both byte orders.
std::string ExtentField(std::uint32_t extent, std::uint32_t size);

// Patches for every record of every ISO 9660 tree that names a relocated file;
// a record that already has its patch (a listed one) keeps it. An empty
// result is success; otherwise the text says which record cannot follow.
std::string PlanIsoTreePatches(const IsoTreeScan& trees, RelocationTable& table, ImagePatches& patches);

// The boot record's catalog pointer and the catalog's boot entries follow the
// catalog and the boot images where those are listed files. base: byte offset
// of the volume's sector 0 in image, the rebuilt image.
std::string PlanBootPatches(InputFile& image, const IsoTreeScan& trees, std::uint64_t base, RelocationTable& table,
                            ImagePatches& patches);

// Patches for every UDF file entry whose extents hold relocated files, or
// that was empty and whose file now has data (an entry already patched keeps
// its patch; a metadata mirror's copy of an entry gets the same patch), and
// partition lengths grown where a new extent ends beyond its partition. An
// empty result is success; otherwise the text says why the UDF tree cannot
// follow the moves.
std::string PlanUdfPatches(InputFile& image, const udf::Volume& volume, RelocationTable& table,
                           ImagePatches& patches);

} // namespace kelvo::disc
