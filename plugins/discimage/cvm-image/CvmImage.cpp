// PS2 CVM images: an ISO 9660 image behind a container header of three
// sectors. Image sector n lies at file sector n + 3; the list counts file
// sectors, and the rebuilt file's directory records get image sectors back.
//
//   file sectors 0-2  container header, kept with the head on rebuild
//   0x9800            primary volume descriptor (image sector 16)
//   0xA000            image sector 17, the descriptor set terminator: FF "CD"
//                     (an encrypted CVM holds something else there)
//
// The head kept on rebuild is everything before the first file; the volume
// size and the file's length are left as they are. Hidden files are not
// listed: a CVM that keeps data in one behind the head is refused, since the
// rebuilt file would not hold it.
#include "DiscImageShell.h"
#include "DiscImageWalk.h"

#include "PluginExports.h"

namespace {

using namespace kelvo::disc;

constexpr std::uint32_t kContainerSectors = 3;

constexpr IsoVolume kVolume{.base = kContainerSectors * kSectorSize};

// The descriptor set terminator in image sector 17 (file byte 0xA000).
constexpr kelvo::HeaderMagic kMarks[] = {{.offset = 17 * kSectorSize, .bytes = "\xFF" "CD"}};

// Everything before the first file, and never less than the image's own structures.
std::uint64_t HeadRule(ListedVolume& listed)
{
    return listed.entries.empty() ? 0 : listed.entries.front().startLba - kContainerSectors;
}

// Each file's record gets its new image sector and size; the image's length
// and volume size stay (no close).
constexpr DiscImageFormat kCvm = {
    .marks = kMarks,
    .listing = {.volume = kVolume, .placement = {.sectorBase = kContainerSectors}},
    .headRule = HeadRule,
    .keptLead = kContainerSectors,
    .codes = {.noBigFile = "Code 100a - Error No BigFile Selected ",
              .openImage = "Code 101e - Error Opening %s",
              .notThisDisc = "Code 1101a - invalid file header or File Encrypted %s",
              .outputs = {"Code 1101b - Error Opening %s", "Code 1101c - Error Opening %s",
                          "Code 1104- Error Opening %s"},
              .udfUnsupported = "1101k",
              .unlistedData = "1101m"},
    .rebuild = {.relink = {.volumeBase = kVolume.base, .sectorBias = kContainerSectors}},
};

constexpr kelvo::PluginDescriptor kCvmImage = {
    .displayName = "PS2 CVM  *.CVM",
    .bigFileFilter = KELVO_FILTER("CVM File(*.CVM)", "*.CVM"),
    .padding = 1,
    .trailer = {.headerTag = "CVM Header", .listSuffix = "-LSN.TXT", .bigFileExtension = ".cvm",
                .tableFileExtension = ".cvm"},
    .extractWhole = kelvo::disc::ListImage<kCvm>,
    .rebuildWhole = kelvo::disc::ShrinkImage<kCvm>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kCvmImage)
