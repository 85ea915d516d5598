// PS2 CD, PS2 DVD (single layer) and PSP UMD images: ISO 9660 volumes whose
// files are listed by sector, and whose rebuilt image is patched and closed
// with the end each kind of disc has.
//
//   32777  second character of the system identifier, A ('L' of PLAYSTATION,
//          'S' of PSP GAME)
//   33792  first byte of the application-use area, B: "CD-" on CD and UMD
//          images, 0 on DVD images
//   65925  "DVD" on DVD images (the UDF implementation identifier DVD-ROM
//          GENERATOR, sector 32 + 389)
//
//   kind  A       B    columns  head kept on rebuild         end of the rebuilt image
//   UMD   S or M  'C'  3        the last directory's end     volume size only
//   CD    L       'C'  3        the last directory's end     150-sector post-gap
//   DVD   L       0    4        the run of UDF file entries  post-gap, UDF anchor
//   DVD   any other combination
//
// Column 4 of a DVD list is where the file's UDF extent descriptor lies (the
// generator's layout, GeneratorUdf.h). The head never ends before the last
// structure of any tree (DiscHead.h).
#include "DiscImageExports.h"
#include "DiscImageWalk.h"

namespace {

using namespace kelvo::disc;

enum class DiscKind { Umd, Dvd, Cd };

constexpr std::uint64_t kSystemIdentifierByte = 32777;
constexpr std::uint64_t kApplicationUseByte = 33792;
constexpr std::uint64_t kDvdMarker = 65925;

DiscKind KindOf(std::uint8_t a, std::uint8_t b)
{
    if ((a == 'S' || a == 'M') && b == 'C')
        return DiscKind::Umd;
    if (a == 'L' && b == 'C')
        return DiscKind::Cd;
    // 'L' with 0, and every other combination. The shrinker decides by this
    // same rule, so a DVD-listed image is also shrunk as one.
    return DiscKind::Dvd;
}

std::uint8_t ByteAt(kelvo::InputFile& image, std::uint64_t offset)
{
    return offset < image.Size() ? image.U8(offset) : 0;
}

[[noreturn]] void NoGeneratorEntries(kelvo::InputFile& image, const char* what)
{
    kelvo::Fail("Code 1101h - Error!!! %s in %s; a PS2 DVD image has them (is this a DVD image?)",
                what, image.Path().c_str());
}

// Column 4: each file's extent descriptor in the generator's table. The table
// holds one per file; a file whose descriptor names another sector or length
// would have its UDF entry rewritten with another file's place, so it is
// refused.
void AddUdfColumn(kelvo::InputFile& image, std::vector<LbaListEntry>& entries)
{
    const auto table = generator::FindExtentTable(image);
    if (!table)
        NoGeneratorEntries(image, "no UDF file entry of the DVD-ROM generator points at a file");
    const auto partitionStart = generator::FindPartitionStart(image);
    if (!partitionStart)
        NoGeneratorEntries(image, "no UDF file set descriptor (OSTA Compressed)");
    const auto extents = generator::ReadExtentTable(image, *table, entries.size());
    if (!extents)
        kelvo::Fail("Code 1101i - Error!!! %s holds fewer UDF file entries than ISO 9660 files; its UDF part "
                    "would not follow a rebuild",
                    image.Path().c_str());
    std::vector<generator::FileExtent> files;
    for (const LbaListEntry& entry : entries)
        files.push_back({entry.startLba, entry.fileSize});
    const auto matched = generator::MatchExtents(*extents, *partitionStart, files);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        LbaListEntry& entry = entries[k];
        if (!matched[k])
            kelvo::Fail("Code 1101i - Error!!! the UDF file entries of %s do not match its ISO 9660 files: none "
                        "holds %s (sector %u, %u bytes); its UDF part would not follow a rebuild",
                        image.Path().c_str(), entry.fileName.c_str(), entry.startLba, entry.fileSize);
        if (matched[k]->position > UINT32_MAX)
            kelvo::Fail("Code 1101j - Error!!! the UDF extent of %s lies beyond 4 GiB in %s, where a list column "
                        "cannot reach",
                        entry.fileName.c_str(), image.Path().c_str());
        entry.fileId = static_cast<std::uint32_t>(matched[k]->position);
    }
}

void ListImage(const kelvo::PluginArguments& arguments);
void ShrinkImage(const kelvo::PluginArguments& arguments);

constexpr kelvo::PluginDescriptor kDvd5IsoPs2 = {
    .displayName = "PS2 CdDvd5 |PSP UMD ISO Shrinker v1.05 *.ISO",
    .bigFileFilter = KELVO_FILTER("ISO File(*.ISO)", "*.ISO"),
    .padding = 1,
    .openMode = kOpenModeOneFile,
    .listColumns = 4,
    .trailer = {.headerTag = "ISO Header", .listSuffix = "-LSN.TXT", .bigFileExtension = ".iso",
                .tableFileExtension = ".iso"},
};

void ListImage(const kelvo::PluginArguments& arguments)
{
    if (arguments.bigName.empty())
        kelvo::Fail("Code 100a - Error No BigFile Selected ");
    const kelvo::PluginPaths paths = kelvo::MakePluginPaths(kDvd5IsoPs2, arguments);
    kelvo::InputFile image;
    if (!image.Open(paths.bigFile))
        kelvo::Fail("Code 101e - Error Opening %s", paths.bigFile.c_str());
    const DiscKind kind = KindOf(ByteAt(image, kSystemIdentifierByte), ByteAt(image, kApplicationUseByte));
    if (!image.Matches(kApplicationUseByte, "CD-") && !image.Matches(kDvdMarker, "DVD"))
        kelvo::Fail("Code 1101a - invalid file header %s", paths.bigFile.c_str());

    ListingOutputs outputs({paths.lbaList, arguments.bigFolder + arguments.bigName + "-Filelist.txt", paths.lbaIndex},
                           {"Code 1101c - Error Opening %s", "Code 1101d - Error Opening %s",
                            "Code 1104- Error Opening %s"});

    const IsoVolume volume;
    const std::vector<PathTableDirectory> directories = ReadPathTable(image, volume);
    std::vector<LbaListEntry> entries =
        EntriesOf(image, ListVolumeFiles(image, volume, directories, {.listHidden = true}), {});
    const LastDirectory last = FindLastDirectory(image, volume, directories);
    std::uint64_t headRule = std::uint64_t(last.extent) + SectorsFor(last.size);
    if (kind == DiscKind::Dvd && !entries.empty()) {
        AddUdfColumn(image, entries);
        const auto runEnd = generator::EndOfFileEntryRun(image, std::uint64_t(last.extent) + 1);
        if (!runEnd)
            NoGeneratorEntries(image, "no UDF file entry follows the last directory");
        headRule = *runEnd;
    }

    const ImageTrees trees = ReadRebuildableTrees(image, volume.base, TreeRecords::Structures, paths.bigFile, "1101k");

    kelvo::EntryList list;
    AddEntries(list, std::move(entries), HeaderSectors(image, headRule, trees.iso, trees.udf));
    outputs.Write(list, kind == DiscKind::Dvd ? 4 : 3);
}

// The end of a rebuilt image, reopened after the patches as the kind asks.
void OpenEnd(BinaryFile& image, const std::string& path, const char* code)
{
    if (!image.OpenReadWrite(path))
        kelvo::Fail(code, path.c_str());
}

void CloseDvd(const std::string& path, const std::vector<std::uint64_t>& descriptors)
{
    BinaryFile image;
    OpenEnd(image, path, "Code 4001dvd - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    if (sectors != tail.VolumeSize()) {
        tail.ZeroSectors(sectors, kPostGapSectors);
        tail.Write(sectors * kSectorSize, kPostGapMark);
        tail.WriteAnchor(sectors + kPostGapSectors - 1);
        tail.SetVolumeSize(descriptors, sectors + kPostGapSectors);
    }
    CloseRebuiltImage(image, path);

    OpenEnd(image, path, "Code 4002dvd - Error!!! Opening [%s]");
    const std::uint64_t now = tail.Length() / kSectorSize;
    if (now != tail.VolumeSize()) {
        tail.WriteAnchor(now);
        tail.SetVolumeSize(descriptors, now + 1);
    }
    CloseRebuiltImage(image, path);
}

void CloseCd(const std::string& path, const std::vector<std::uint64_t>& descriptors)
{
    BinaryFile image;
    OpenEnd(image, path, "Code 4003cd - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    // Once closed, the volume size counts the post-gap: a second run adds none.
    if (sectors != tail.VolumeSize()) {
        tail.ZeroSectors(sectors, kPostGapSectors);
        tail.Write((sectors + kPostGapSectors) * kSectorSize - kPostGapMark.size(), kPostGapMark);
        tail.SetVolumeSize(descriptors, sectors + kPostGapSectors);
    }
    CloseRebuiltImage(image, path);
}

void CloseUmd(const std::string& path, const std::vector<std::uint64_t>& descriptors)
{
    BinaryFile image;
    OpenEnd(image, path, "Code 4001psp - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    tail.SetVolumeSize(descriptors, tail.PadToWholeSectors());
    CloseRebuiltImage(image, path);
}

void ShrinkImage(const kelvo::PluginArguments& arguments)
{
    if (arguments.bigName.empty())
        kelvo::Fail("Code 400a - Error No BigFile Selected ");
    const kelvo::PluginPaths paths = kelvo::MakePluginPaths(kDvd5IsoPs2, arguments);
    BinaryFile image;
    if (!image.OpenReadWrite(paths.newPatched))
        kelvo::Fail("Code 401 - Error Opening %s", paths.newPatched.c_str());
    unsigned char a = 0, b = 0;
    image.ReadAt(kSystemIdentifierByte, &a, 1);
    image.ReadAt(kApplicationUseByte, &b, 1);
    const DiscKind kind = KindOf(a, b);

    RelinkRequest request;
    request.newFile = paths.newPatched;
    request.relinkList = paths.relinkList;
    request.lbaIndex = paths.lbaIndex;
    request.columns = kind == DiscKind::Dvd ? 4 : 3;
    request.generatorColumn = kind == DiscKind::Dvd;
    const std::vector<std::uint64_t> descriptors = PatchRelinkedFiles(image, request);
    CloseRebuiltImage(image, paths.newPatched);

    switch (kind) {
    case DiscKind::Dvd:
        CloseDvd(paths.newPatched, descriptors);
        break;
    case DiscKind::Cd:
        CloseCd(paths.newPatched, descriptors);
        break;
    case DiscKind::Umd:
        CloseUmd(paths.newPatched, descriptors);
        break;
    }
}

} // namespace

KELVO_DISC_IMAGE_PLUGIN(kDvd5IsoPs2, ListImage, ShrinkImage)
