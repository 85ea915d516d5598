// PS3 BD and DVD images: an ISO 9660 volume whose files are listed from its
// Joliet tree, with a UDF bridge (on BD discs UDF 2.50 with a metadata
// partition) that the shrinker keeps in step with every moved file.
//
//   2052   "PlayStation3" (sector 1 + 4)
//   34816  sector 17, the Joliet volume descriptor: its path table and
//          directories are listed, names in UCS-2
//   65737  "OSTA Compressed Unicode" (sector 32 + 201: the character set of
//          the UDF primary volume descriptor)
//   65926  "SCEI" or "Nero" (sector 32 + 390: its implementation identifier);
//          "Nero" images carry UDF file entries of descriptor version 2,
//          the others version 3
//
// Column 4 holds the record's flags: 0x80 on every extent of a multi-extent
// file but its last, whose whole sectors Rebuild File keeps without fill.
// The head kept on rebuild ends after the nearest UDF file entry at or below
// the first file, and never before the last structure of any tree. Hidden
// files are not listed: an image that keeps data in one behind the head is
// refused, since the rebuilt image would not hold it.
#include "DiscImageShell.h"
#include "DiscImageWalk.h"

#include "MessagePump.h"
#include "PluginExports.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace kelvo::disc;

constexpr std::uint32_t kJolietSector = 17;
// The Joliet descriptor's copy of the volume size, compared on rebuild.
constexpr std::uint64_t kJolietVolumeSize = kJolietSector * kSectorSize + kVolumeSpaceSize;

constexpr IsoVolume kJoliet{.base = 0, .descriptorSector = kJolietSector, .names = NameRule::Ucs2};

// Any one of them; "Nero" first, so that the held mark says which version
// the UDF file entries carry.
constexpr std::size_t kNeroImage = 0;
constexpr kelvo::HeaderMagic kMarks[] = {
    {.offset = 65926, .bytes = "Nero"},
    {.offset = 65926, .bytes = "SCEI"},
    {.offset = 2052, .bytes = "PlayStation3"},
    {.offset = 65737, .bytes = "OSTA Compressed Unicode"},
};

// The sector after the nearest UDF file entry of version V at or below the
// first file, or the first file's own sector when none lies below it. Read
// backwards a run of sectors at a time; the scan ends at sector 0.
std::uint64_t EndOfFileEntryBelow(kelvo::InputFile& image, std::uint32_t firstFile, std::uint8_t version)
{
    constexpr std::uint64_t kRun = 256;
    const unsigned char tag[4] = {0x05, 0x01, version, 0x00};
    const std::uint64_t sectors = image.Size() / kSectorSize;
    std::vector<unsigned char> run;
    for (std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(firstFile) + 1, sectors); end > 0;) {
        const std::uint64_t first = end > kRun ? end - kRun : 0;
        run.resize(static_cast<std::size_t>((end - first) * kSectorSize));
        image.Read(first * kSectorSize, run.data(), run.size());
        for (std::uint64_t sector = end; sector-- > first;)
            if (std::memcmp(run.data() + (sector - first) * kSectorSize, tag, sizeof tag) == 0)
                return sector + 1;
        end = first;
        PumpMessages();
    }
    return firstFile;
}

// Checked by hand: an image with the marks but no Joliet descriptor is a
// damaged PS3 image, refused as such rather than as another format.
void RequireJoliet(kelvo::InputFile& image, ListingShape&)
{
    const std::uint64_t joliet = kJoliet.Offset(kJolietSector);
    if (!image.Matches(joliet + 1, "CD001") || image.U8(joliet + kDescriptorType) != kSupplementaryDescriptor)
        Damaged(image, "sector %u holds no Joliet volume descriptor", kJolietSector);
}

std::uint64_t HeadRule(ListedVolume& listed)
{
    if (listed.entries.empty())
        return 0;
    const std::uint8_t version = listed.shape.mark == kNeroImage ? 2 : 3;
    return EndOfFileEntryBelow(listed.image, listed.entries.front().startLba, version);
}

// The end: an anchor in one more sector, and the volume size of every
// descriptor counting it.
void CloseImage(const std::string& path, const std::vector<std::uint64_t>& descriptors, const RebuildShape&)
{
    BinaryFile image;
    ReopenRebuiltImage(image, path, "Code 4001dvd - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    if (sectors != tail.VolumeSize(kJolietVolumeSize)) {
        tail.WriteAnchor(sectors);
        tail.SetVolumeSize(descriptors, sectors + 1);
    }
    CloseRebuiltImage(image, path);
}

constexpr DiscImageFormat kDisc = {
    .marks = kMarks,
    .listing = {.volume = kJoliet, .placement = {.flagsAsFileId = true, .code = "1101j2"}, .columns = 4},
    .readListing = RequireJoliet,
    .headRule = HeadRule,
    .codes = {.noBigFile = "Code 100a2 - Error No BigFile Selected ",
              .openImage = "Code 101b2 - Error Opening %s",
              .notThisDisc = "Code 1101c2 - invalid file header %s",
              .outputs = {"Code 1101f2 - Error Opening %s", "Code 1101g2 - Error Opening %s",
                          "Code 11042- Error Opening %s"},
              .udfUnsupported = "1101k2",
              .unlistedData = "1101m2"},
    .rebuild = {.relink = {.columns = 4}},
    .rebuiltHoldsMarks = true,
    .notRebuiltDisc = "Code 402A - invalid file header %s",
    .closeImage = CloseImage,
};

constexpr kelvo::PluginDescriptor kBdIsoPs3 = {
    .displayName = "PS3 BD DVD ISO Shrinker v1.00 *.ISO",
    .bigFileFilter = KELVO_FILTER("ISO File(*.ISO)", "*.ISO"),
    .padding = 1,
    .listColumns = 4,
    // The header tag's field carries a 4 behind the text's end, as it always has.
    .trailer = {.processingKind = "PS3", .headerTag = "BD ISO\0\0\0\0\0\0\x04", .listSuffix = "-LSN.TXT",
                .bigFileExtension = ".iso", .tableFileExtension = ".iso"},
    .extractWhole = kelvo::disc::ListImage<kDisc>,
    .rebuildWhole = kelvo::disc::ShrinkImage<kDisc>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kBdIsoPs3)
