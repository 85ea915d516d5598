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
#include "DiscImageShell.h"
#include "DiscImageWalk.h"

#include "PluginExports.h"

namespace {

using namespace kelvo::disc;

enum class DiscKind { Umd, Dvd, Cd };

constexpr std::uint64_t kSystemIdentifierByte = 32777;
constexpr std::uint64_t kApplicationUseByte = 33792;

// A CD or UMD image, or a DVD image.
constexpr kelvo::HeaderMagic kMarks[] = {
    {.offset = kApplicationUseByte, .bytes = "CD-"},
    {.offset = 65925, .bytes = "DVD"},
};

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

// The sector after the last directory; on a DVD image, after the run of UDF
// file entries behind it, and column 4 filled.
std::uint64_t HeadRule(ListedVolume& listed)
{
    const LastDirectory last = FindLastDirectory(listed.image, listed.shape.volume, listed.directories);
    if (DiscKind(listed.shape.kind) != DiscKind::Dvd || listed.entries.empty())
        return std::uint64_t(last.extent) + kelvo::SectorsFor(last.size);
    AddUdfColumn(listed.image, listed.entries);
    const auto runEnd = generator::EndOfFileEntryRun(listed.image, std::uint64_t(last.extent) + 1);
    if (!runEnd)
        NoGeneratorEntries(listed.image, "no UDF file entry follows the last directory");
    return *runEnd;
}

// Read by hand: the kind is a rule over two single bytes (A and B above),
// not a string the image holds.
void ReadListingKind(kelvo::InputFile& image, ListingShape& shape)
{
    const DiscKind kind = KindOf(ByteAt(image, kSystemIdentifierByte), ByteAt(image, kApplicationUseByte));
    shape.kind = static_cast<std::uint32_t>(kind);
    shape.columns = kind == DiscKind::Dvd ? 4 : 3;
}

// The shrinker takes the kind by the same rule but asks for no marker, so
// bytes no rule matches close the image as a DVD image. An image too short to
// hold them is refused.
bool ReadRebuiltKind(kelvo::InputFile& rebuilt, RebuildShape& shape)
{
    if (rebuilt.Size() <= kApplicationUseByte)
        return false;
    const DiscKind kind = KindOf(rebuilt.U8(kSystemIdentifierByte), rebuilt.U8(kApplicationUseByte));
    shape.kind = static_cast<std::uint32_t>(kind);
    shape.relink.columns = kind == DiscKind::Dvd ? 4 : 3;
    shape.relink.generatorColumn = kind == DiscKind::Dvd;
    return true;
}

void CloseDvd(const std::string& path, const std::vector<std::uint64_t>& descriptors)
{
    BinaryFile image;
    ReopenRebuiltImage(image, path, "Code 4001dvd - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    if (sectors != tail.VolumeSize()) {
        tail.ZeroSectors(sectors, kPostGapSectors);
        tail.Write(sectors * kSectorSize, kPostGapMark);
        tail.WriteAnchor(sectors + kPostGapSectors - 1);
        tail.SetVolumeSize(descriptors, sectors + kPostGapSectors);
    }
    CloseRebuiltImage(image, path);

    ReopenRebuiltImage(image, path, "Code 4002dvd - Error!!! Opening [%s]");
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
    ReopenRebuiltImage(image, path, "Code 4003cd - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    const std::uint64_t sectors = tail.PadToWholeSectors();
    // A post-gap this shrinker added ends the image with its mark, and the
    // volume size counts it: a second run adds none. Any other end gets one,
    // also when the volume size already counts every sector (an image made
    // without a post-gap).
    const bool closed = sectors == tail.VolumeSize() &&
                        tail.Holds(sectors * kSectorSize - kPostGapMark.size(), kPostGapMark);
    if (!closed) {
        tail.ZeroSectors(sectors, kPostGapSectors);
        tail.Write((sectors + kPostGapSectors) * kSectorSize - kPostGapMark.size(), kPostGapMark);
        tail.SetVolumeSize(descriptors, sectors + kPostGapSectors);
    }
    CloseRebuiltImage(image, path);
}

void CloseUmd(const std::string& path, const std::vector<std::uint64_t>& descriptors)
{
    BinaryFile image;
    ReopenRebuiltImage(image, path, "Code 4001psp - Error!!! Opening [%s]");
    ImageTail tail(image, path);
    tail.SetVolumeSize(descriptors, tail.PadToWholeSectors());
    CloseRebuiltImage(image, path);
}

void CloseImage(const std::string& path, const std::vector<std::uint64_t>& descriptors, const RebuildShape& shape)
{
    switch (DiscKind(shape.kind)) {
    case DiscKind::Dvd:
        CloseDvd(path, descriptors);
        break;
    case DiscKind::Cd:
        CloseCd(path, descriptors);
        break;
    case DiscKind::Umd:
        CloseUmd(path, descriptors);
        break;
    }
}

constexpr DiscImageFormat kDisc = {
    .marks = kMarks,
    .readListing = ReadListingKind,
    .headRule = HeadRule,
    .listHidden = true,
    .codes = {.noBigFile = "Code 100a - Error No BigFile Selected ",
              .openImage = "Code 101e - Error Opening %s",
              .notThisDisc = "Code 1101a - invalid file header %s",
              .outputs = {"Code 1101c - Error Opening %s", "Code 1101d - Error Opening %s",
                          "Code 1104- Error Opening %s"},
              .udfUnsupported = "1101k",
              .unlistedData = "1101m"},
    .readRebuilt = ReadRebuiltKind,
    .notRebuiltDisc = "Code 401k - Error!!! %s ends before byte 33792, where a disc image marks its kind; rebuild it "
                      "from the listed image",
    .closeImage = CloseImage,
};

constexpr kelvo::PluginDescriptor kDvd5IsoPs2 = {
    .displayName = "PS2 CdDvd5 |PSP UMD ISO Shrinker v1.05 *.ISO",
    .bigFileFilter = KELVO_FILTER("ISO File(*.ISO)", "*.ISO"),
    .padding = 1,
    .listColumns = 4,
    .trailer = {.headerTag = "ISO Header", .listSuffix = "-LSN.TXT", .bigFileExtension = ".iso",
                .tableFileExtension = ".iso"},
    .extractWhole = kelvo::disc::ListImage<kDisc>,
    .rebuildWhole = kelvo::disc::ShrinkImage<kDisc>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kDvd5IsoPs2)
