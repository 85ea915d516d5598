// The second layer of a PS2 dual-layer DVD image (DVD9). Layer 1 is an ISO
// 9660 volume of its own that begins 16 sectors before the end of layer 0's
// volume; its sector numbers count from its own start.
//
//   32848      u32 layer 0's volume size Z: layer 1 starts at sector L1 = Z - 16,
//              byte B = L1 x 2048 (beyond 4 GiB on real discs)
//   B + 33792  "CD-" on a CD-marked layer
//   B + 36864  00 "BE" (BEA01, layer-1 sector 18) on a UDF layer
//
// The list's starts count sectors of the whole image, its positions bytes
// from B: the rebuilt layer ("NEW-<stem>L1<ext>") is layer 1 alone, its head
// R sectors copied from L1. Index record 0 holds R, record 1 L1 (a four-byte
// record of its own when only one file is listed). On a UDF layer R ends the
// run of UDF file entries behind the last directory; on a CD-marked layer the
// last directory's end. Either way it keeps every tree's structures. Hidden
// files are not listed: a layer that keeps data in one behind the head is
// refused, since the rebuilt layer would not hold it.
#include "DiscImageShell.h"
#include "DiscImageWalk.h"

#include "PluginExports.h"

namespace {

using namespace kelvo::disc;

constexpr std::uint32_t kLayerOneLead = 16;

// Counted from the layer's first byte; a layer that holds both is a UDF layer.
constexpr std::size_t kUdfLayer = 0;
constexpr kelvo::HeaderMagic kMarks[] = {
    {.offset = 36864, .bytes = std::string_view("\0BE", 3)},  // BEA01, layer-1 sector 18
    {.offset = 33792, .bytes = "CD-"},
};

// Layer 1 of the image: its marks are read from there.
bool FindLayerOne(kelvo::InputFile& image, ListingShape& shape)
{
    if (image.Size() < kPrimaryVolumeSize + 4)
        return false;
    const std::uint32_t layerZeroSize = image.U32LE(kPrimaryVolumeSize);
    if (layerZeroSize < kLayerOneLead)
        return false;
    const std::uint32_t start = layerZeroSize - kLayerOneLead;
    const std::uint64_t base = std::uint64_t(start) * kSectorSize;
    shape.volume.base = base;
    shape.placement = {.sectorBase = start, .recordBase = base};
    shape.secondIndexWord = start;
    return true;
}

// On a UDF layer the sector after the last directory's first sector, or after
// the run of UDF file entries behind it when there is one; on a CD-marked
// layer the sector after the whole last directory.
std::uint64_t HeadRule(ListedVolume& listed)
{
    const bool udf = listed.shape.mark == kUdfLayer;
    const LastDirectory last = FindLastDirectory(listed.image, listed.shape.volume, listed.directories);
    const std::uint64_t rule = std::uint64_t(last.extent) + (udf ? 1 : kelvo::SectorsFor(last.size));
    if (udf) {
        if (const auto runEnd = generator::EndOfFileEntryRun(listed.image, rule, listed.shape.volume.base))
            return *runEnd;
    }
    return rule;
}

// A UDF layer ends in an anchor; every layer's volume size counts its sectors.
void CloseLayer(const std::string& path, const std::vector<std::uint64_t>& descriptors, const RebuildShape& shape)
{
    BinaryFile image;
    ReopenRebuiltImage(image, path, "Code 4001r - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    if (shape.mark == kUdfLayer && sectors != tail.VolumeSize())
        tail.WriteAnchor(sectors);
    tail.SetVolumeSize(descriptors, tail.Length() / kSectorSize);
    CloseRebuiltImage(image, path);
}

constexpr DiscImageFormat kLayerOne = {
    .marks = kMarks,
    .findVolume = FindLayerOne,
    .headRule = HeadRule,
    .fileListName = "filelistL1.txt",
    .refusedSubject = "layer 1 of ",
    .codes = {.noBigFile = "Code 100a - Error No BigFile Selected ",
              .openImage = "Code 101e - Error Opening %s",
              .notThisDisc = "Code 1101a - invalid dvd9 layer1 file header %s",
              .outputs = {"Code 1101b - Error Opening %s", "Code 1101c - Error Opening %s",
                          "Code 1104- Error Opening %s"},
              .udfUnsupported = "1101k",
              .unlistedData = "1101m",
              .headPastSecondWord = "Code 1101l - Error!!! layer 1 of %s keeps a head of %u sectors, more than "
                                    "layer 0's %u; the index cannot hold both"},
    .rebuiltHoldsMarks = true,
    .notRebuiltDisc = "Code 4049 - invalid file header %s",
    .closeImage = CloseLayer,
};

// The list suffix "-LSN1.TXT" gives the layer-1 names: GAME.ISO has its index
// in GAMEL1.ISO.tqx and its rebuilt layer in NEW-GAMEL1.ISO.
constexpr kelvo::PluginDescriptor kDvd9L1IsoPs2 = {
    .displayName = "PS2 Dvd9 Layer1 ISO Shrinker v1.0 *.ISO",
    .bigFileFilter = KELVO_FILTER("ISO File(*.ISO)", "*.ISO"),
    .padding = 2,
    .trailer = {.headerTag = "BEA Header", .listSuffix = "-LSN1.TXT", .bigFileExtension = ".iso",
                .tableFileExtension = ".iso"},
    .extractWhole = kelvo::disc::ListImage<kLayerOne>,
    .rebuildWhole = kelvo::disc::ShrinkImage<kLayerOne>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kDvd9L1IsoPs2)
