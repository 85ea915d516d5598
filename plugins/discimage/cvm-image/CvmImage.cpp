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
#include "DiscImageExports.h"
#include "DiscImageWalk.h"

namespace {

using namespace kelvo::disc;

constexpr std::uint32_t kContainerSectors = 3;
constexpr std::uint64_t kTerminatorOffset = 0xA000;
constexpr std::string_view kTerminator = "\xFF" "CD";

const IsoVolume kVolume{.base = kContainerSectors * kSectorSize};

void ListImage(const kelvo::PluginArguments& arguments);
void PatchImage(const kelvo::PluginArguments& arguments);

constexpr kelvo::PluginDescriptor kCvmImage = {
    .displayName = "PS2 CVM  *.CVM",
    .bigFileFilter = KELVO_FILTER("CVM File(*.CVM)", "*.CVM"),
    .padding = 1,
    .openMode = kOpenModeOneFile,
    .listColumns = 3,
    .trailer = {.headerTag = "CVM Header", .listSuffix = "-LSN.TXT", .bigFileExtension = ".cvm",
                .tableFileExtension = ".cvm"},
};

void ListImage(const kelvo::PluginArguments& arguments)
{
    if (arguments.bigName.empty())
        kelvo::Fail("Code 100a - Error No BigFile Selected ");
    const kelvo::PluginPaths paths = kelvo::MakePluginPaths(kCvmImage, arguments);
    kelvo::InputFile image;
    if (!image.Open(paths.bigFile))
        kelvo::Fail("Code 101e - Error Opening %s", paths.bigFile.c_str());
    if (!image.Matches(kTerminatorOffset, kTerminator))
        kelvo::Fail("Code 1101a - invalid file header or File Encrypted %s", paths.bigFile.c_str());

    ListingOutputs outputs({paths.lbaList, arguments.bigFolder + arguments.bigName + "-Filelist.txt", paths.lbaIndex},
                           {"Code 1101b - Error Opening %s", "Code 1101c - Error Opening %s",
                            "Code 1104- Error Opening %s"});

    const std::vector<PathTableDirectory> directories = ReadPathTable(image, kVolume);
    std::vector<LbaListEntry> entries =
        EntriesOf(image, ListVolumeFiles(image, kVolume, directories, {.listHidden = false}),
                  {.sectorBase = kContainerSectors});

    // Everything before the first file, and never less than the image's own structures.
    const std::uint64_t firstFile = entries.empty() ? 0 : entries.front().startLba - kContainerSectors;
    const ImageTrees trees =
        ReadRebuildableTrees(image, kVolume.base, TreeRecords::StructuresAndFiles, paths.bigFile, "1101k");
    const std::uint64_t head =
        std::uint64_t(HeaderSectors(image, firstFile, trees.iso, trees.udf)) + kContainerSectors;
    if (head > UINT32_MAX)
        Damaged(image, "the image's directories end beyond what a list can count");
    RequireAllDataListed(trees, entries, kContainerSectors, head - kContainerSectors, paths.bigFile, "1101m");

    kelvo::EntryList list;
    AddEntries(list, std::move(entries), static_cast<std::uint32_t>(head));
    outputs.Write(list, 3);
}

// Each file's record gets its new image sector and size; the image's length
// and volume size stay.
void PatchImage(const kelvo::PluginArguments& arguments)
{
    if (arguments.bigName.empty())
        kelvo::Fail("Code 400a - Error No BigFile Selected ");
    const kelvo::PluginPaths paths = kelvo::MakePluginPaths(kCvmImage, arguments);
    BinaryFile image;
    if (!image.OpenReadWrite(paths.newPatched))
        kelvo::Fail("Code 401 - Error Opening %s", paths.newPatched.c_str());

    RelinkRequest request;
    request.newFile = paths.newPatched;
    request.relinkList = paths.relinkList;
    request.lbaIndex = paths.lbaIndex;
    request.columns = 3;
    request.volumeBase = kVolume.base;
    request.sectorBias = kContainerSectors;
    PatchRelinkedFiles(image, request);
    CloseRebuiltImage(image, paths.newPatched);
}

} // namespace

KELVO_DISC_IMAGE_PLUGIN(kCvmImage, ListImage, PatchImage)
