// The one listing and the one shrinking of every disc-image plug-in. What a
// plug-in has of its own it declares in a DiscImageFormat: its marks (the
// fixed bytes its images hold), what it reads beyond them (the kind of disc),
// the head its rebuilt image keeps, how that image is closed, its list
// columns, codes and output names. A plug-in's PluginDescriptor then names
// the two calls made for it:
//
//   .extractWhole = kelvo::disc::ListImage<kFormat>
//   .rebuildWhole = kelvo::disc::ShrinkImage<kFormat>
//
// Listing: the big-file name, the image (its open code), where its volume
// starts (findVolume), its marks, what the plug-in reads beyond them
// (readListing), the three outputs, the path table, the files as entries in
// start order, the plug-in's head rule, every tree's structures
// (HeaderSectors), the check that no tree keeps data the list would leave
// behind, then the list, the file list and the index.
//
// Shrinking: the big-file name, NEW- read-write ("Code 401"), its marks when
// the plug-in asks for them, what it reads beyond them (readRebuilt), the
// relink patches of every tree (PatchRelinkedFiles: "Code 402", "Code 404- "
// and the line checks), then the plug-in's close.
#pragma once

#include "DiscListing.h"
#include "DiscMarks.h"
#include "IsoDirectoryWalk.h"
#include "RelinkPatcher.h"

#include "InputFile.h"
#include "PluginDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::disc {

// How an image is listed. The format gives what holds for every image; its
// findVolume and readListing complete it from the image.
struct ListingShape {
    IsoVolume volume;            // the volume whose files are listed
    EntryPlacement placement;    // how its files become list entries
    int columns = 3;             // numeric columns of the list
    std::size_t mark = 0;        // the format's first mark the image holds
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
// the marks and its readRebuilt complete it from the image.
struct RebuildShape {
    RelinkLayout relink;
    std::size_t mark = 0;        // the format's first mark NEW- holds, when they are checked
    std::uint32_t kind = 0;      // the plug-in's own finding, passed on to its close
};

// "Code ... %s" texts of a listing; %s is the image's path.
struct DiscListingCodes {
    const char* noBigFile;
    const char* openImage;
    const char* notThisDisc;        // the image holds none of the plug-in's marks
    ListingOutputCodes outputs;
    // Tags only: a UDF file system a rebuild cannot follow, data no listed
    // file holds (a file another tree shows).
    const char* udfUnsupported;
    const char* unlistedData;
    // "... %s ... %u ... %u": the head (%u) passes the second index word (%u).
    const char* headPastSecondWord = "";
};

struct DiscImageFormat {
    // The marks the plug-in's images hold, at least one of them, each at its
    // offset from the volume's first byte; the first held (in this order) is
    // passed on as the shape's mark. An image that holds none is refused with
    // notThisDisc, a NEW- file (when rebuiltHoldsMarks) with notRebuiltDisc.
    std::span<const HeaderMagic> marks;

    // Listing.
    ListingShape listing;
    // Where the volume starts when the image says (a layer behind another);
    // false: not this plug-in's disc. Read before the marks.
    bool (*findVolume)(InputFile& image, ListingShape& shape) = nullptr;
    // What the plug-in reads beyond its marks; it ends the call on what it refuses.
    void (*readListing)(InputFile& image, ListingShape& shape) = nullptr;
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

    // Shrinking. NEW-'s volume starts at rebuild.relink.volumeBase.
    RebuildShape rebuild;
    bool rebuiltHoldsMarks = false;
    // False: not this plug-in's disc. Without marks or reader, every NEW-
    // file is patched.
    bool (*readRebuilt)(InputFile& rebuilt, RebuildShape& shape) = nullptr;
    const char* notRebuiltDisc = "";   // "... %s", the NEW- path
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
    static_assert(!format.marks.empty(), "a disc image declares the marks it is known by");
    ListDiscImage(format, plugin, arguments);
}

template <const DiscImageFormat& format>
void ShrinkImage(const PluginDescriptor& plugin, const PluginArguments& arguments)
{
    ShrinkDiscImage(format, plugin, arguments);
}

} // namespace kelvo::disc
