// The one listing and the one shrinking of every disc-image plug-in. What a
// plug-in has of its own it declares in a DiscImageFormat: how its marks read
// (and the kind of disc they name), the head its rebuilt image keeps, how
// that image is closed, its list columns, codes and output names. A plug-in's
// PluginDescriptor then names the two calls made for it:
//
//   .extractWhole = kelvo::disc::ListImage<kFormat>
//   .rebuildWhole = kelvo::disc::ShrinkImage<kFormat>
//
// Listing: the big-file name, the image (its open code), its marks
// (readListing), the three outputs, the path table, the files as entries in
// start order, the plug-in's head rule, every tree's structures
// (HeaderSectors), the check that no tree keeps data the list would leave
// behind, then the list, the file list and the index.
//
// Shrinking: the big-file name, NEW- read-write ("Code 401"), its marks
// (readRebuilt), the relink patches of every tree (PatchRelinkedFiles:
// "Code 402", "Code 404- " and the line checks), then the plug-in's close.
#pragma once

#include "DiscListing.h"
#include "IsoDirectoryWalk.h"
#include "RelinkPatcher.h"

#include "InputFile.h"
#include "PluginDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::disc {

// How an image is listed. The format gives what holds for every image; its
// readListing completes it from the image's marks.
struct ListingShape {
    IsoVolume volume;            // the volume whose files are listed
    EntryPlacement placement;    // how its files become list entries
    int columns = 3;             // numeric columns of the list
    std::uint32_t kind = 0;      // the plug-in's own finding, passed on to its head rule
    // The start word of index record 1 when the plug-in fixes it (the DVD9
    // layer-1 start). The program sorts the start words, so the head must not
    // pass it.
    std::optional<std::uint32_t> secondIndexWord;
};

// What a head rule reads: the image, its shape, the path table's directories
// and the entries in start order, to which a rule may add a column of its own.
struct ListedVolume {
    InputFile& image;
    const ListingShape& shape;
    const std::vector<PathTableDirectory>& directories;
    std::vector<LbaListEntry>& entries;
};

// How a rebuilt image is patched. The format gives what holds for every image;
// its readRebuilt completes it from the image's marks.
struct RebuildShape {
    RelinkLayout relink;
    std::uint32_t kind = 0;      // the plug-in's own finding, passed on to its close
};

// "Code ... %s" texts of a listing; %s is the image's path.
struct DiscListingCodes {
    const char* noBigFile;
    const char* openImage;
    const char* notThisDisc;        // the image's marks are not the plug-in's
    ListingOutputCodes outputs;
    // Tags only: a UDF file system a rebuild cannot follow, data no listed
    // file holds (a file another tree shows).
    const char* udfUnsupported;
    const char* unlistedData;
    // "... %s ... %u ... %u": the head (%u) passes the second index word (%u).
    const char* headPastSecondWord = "";
};

struct DiscImageFormat {
    // Listing.
    ListingShape listing;
    bool (*readListing)(InputFile& image, ListingShape& shape) = nullptr;  // false: not this plug-in's disc
    // The sectors from the volume's start the rebuilt image keeps at least;
    // never less than every tree's structures in the end.
    std::uint64_t (*headRule)(ListedVolume& listed) = nullptr;
    // Hidden files are listed too. Either way, an image whose trees keep data
    // behind the head in no listed file is refused.
    bool listHidden = false;
    // Sectors ahead of the volume that the rebuilt file keeps with the head
    // (a container's header); the index's head word counts them.
    std::uint32_t keptLead = 0;
    // The disc file list's name in the big folder; "<big name>-Filelist.txt"
    // when not given.
    const char* fileListName = nullptr;
    // Put before the image's path where unlisted data is refused ("layer 1 of ").
    const char* refusedSubject = "";
    DiscListingCodes codes;

    // Shrinking.
    RebuildShape rebuild;
    // False: not this plug-in's disc, refused with notRebuiltDisc ("... %s",
    // the NEW- path). Without it, every NEW- file is patched.
    bool (*readRebuilt)(InputFile& rebuilt, RebuildShape& shape) = nullptr;
    const char* notRebuiltDisc = "";
    // Closes the end of the patched image (its length, post-gap, anchor and
    // volume size); without it, the length and volume size stay.
    void (*closeImage)(const std::string& path, const std::vector<std::uint64_t>& descriptors,
                       const RebuildShape& shape) = nullptr;
};

void ListDiscImage(const DiscImageFormat& format, const PluginDescriptor& plugin, const PluginArguments& arguments);
void ShrinkDiscImage(const DiscImageFormat& format, const PluginDescriptor& plugin, const PluginArguments& arguments);

template <const DiscImageFormat& format>
void ListImage(const PluginDescriptor& plugin, const PluginArguments& arguments)
{
    ListDiscImage(format, plugin, arguments);
}

template <const DiscImageFormat& format>
void ShrinkImage(const PluginDescriptor& plugin, const PluginArguments& arguments)
{
    ShrinkDiscImage(format, plugin, arguments);
}

} // namespace kelvo::disc
