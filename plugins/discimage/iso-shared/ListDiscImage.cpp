#include "DiscImageShell.h"

#include "DiscDamage.h"
#include "DiscHead.h"
#include "UnlistedData.h"

#include "EntryList.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"

namespace kelvo::disc {

void ListDiscImage(const DiscImageFormat& format, const PluginDescriptor& plugin, const PluginArguments& arguments)
{
    const DiscListingCodes& codes = format.codes;
    if (arguments.bigName.empty())
        Fail("%s", codes.noBigFile);
    const DerivedFileNames paths = DerivePluginFileNames(plugin, arguments);
    InputFile image;
    if (!image.Open(paths.bigFile))
        FailOpening(codes.openImage, paths.bigFile, image.Problem());
    ListingShape shape = format.listing;
    if (format.findVolume && !format.findVolume(image, shape))
        Fail(codes.notThisDisc, paths.bigFile.c_str());
    const std::optional<std::size_t> mark = FirstHeld(image, format.marks, shape.volume.base);
    if (!mark)
        Fail(codes.notThisDisc, paths.bigFile.c_str());
    shape.mark = *mark;
    if (format.readListing)
        format.readListing(image, shape);

    const std::string fileList =
        arguments.bigFolder + (format.fileListName ? format.fileListName : arguments.bigName + "-Filelist.txt");
    ListingOutputs outputs({paths.lbaList, fileList, paths.lbaIndex}, codes.outputs);

    const std::vector<PathTableDirectory> directories = ReadPathTable(image, shape.volume);
    std::vector<LbaListEntry> entries =
        EntriesOf(image, ListVolumeFiles(image, shape.volume, directories, {.listHidden = format.listHidden}),
                  shape.placement);
    ListedVolume listed{image, shape, directories, entries};
    const std::uint64_t headRule = format.headRule(listed);

    const ImageTrees trees = ReadRebuildableTrees(image, shape.volume.base, paths.bigFile, codes.udfUnsupported);
    const std::uint32_t volumeHead = HeaderSectors(image, headRule, trees.iso, trees.udf);
    const std::uint64_t head = std::uint64_t(volumeHead) + format.keptLead;
    if (head > UINT32_MAX)
        Damaged(image, "the image's directories end beyond what a list can count");
    // Rebuild File copies the head from the image: structures that point past
    // its end are damage, found here rather than when the rebuild stops.
    if (shape.volume.base + std::uint64_t(volumeHead) * kSectorSize > image.Size())
        Damaged(image, "its structures reach to sector %u, past the end of the image", volumeHead);
    if (shape.secondIndexWord && volumeHead > *shape.secondIndexWord)
        Fail(codes.headPastSecondWord, paths.bigFile.c_str(), volumeHead, *shape.secondIndexWord);
    RequireAllDataListed(trees, entries, shape.placement.sectorBase, volumeHead,
                         format.refusedSubject + paths.bigFile, codes.unlistedData);

    EntryList list;
    AddEntries(list, std::move(entries), static_cast<std::uint32_t>(head));
    outputs.Write(list, shape.columns, shape.secondIndexWord);
}

} // namespace kelvo::disc
