#include "IsoTrees.h"

#include "DiscDamage.h"
#include "IsoNames.h"
#include "SystemUse.h"

#include "MessagePump.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace kelvo::disc {

namespace {

// A descriptor set longer than this has no terminator worth looking for.
constexpr std::uint32_t kMaxDescriptors = 64;
// Deeper than any disc's folders go; a deeper tree is damage.
constexpr unsigned kMaxDepth = 255;

struct PendingDirectory {
    std::uint32_t extent;
    std::uint32_t size;
    unsigned depth;
    std::string path;           // by identifiers, NameKey keys
    std::string alternatePath;  // by Rock Ridge names where there are
};

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Joliet names are UCS-2: its escape sequences at +88 begin "%/".
bool IsJoliet(InputFile& image, std::uint64_t descriptor)
{
    return image.U8(descriptor + kDescriptorType) == kSupplementaryDescriptor && image.Matches(descriptor + 88, "%/");
}

void AddTable(InputFile& image, std::uint64_t base, std::uint32_t sector, std::uint32_t size, IsoTreeScan& scan)
{
    if (sector == 0)
        return;
    const SectorRange range{sector, SectorsFor(size)};
    image.CheckRange(base + range.first * kSectorSize, size, "a path table");
    scan.structures.push_back(range);
}

// An El Torito boot record points at its catalog, whose entries point at the
// boot images.
//   descriptor +7 "EL TORITO SPECIFICATION", +71 u32 catalog sector
//   catalog: 32-byte entries; a boot entry (0x88 bootable, 0x00 not) has
//   the media type at +1 (low bits: 1-3 floppy emulation), u16 sector count
//   (512-byte units) at +6 and u32 start sector at +8
constexpr std::uint64_t kBootCatalogPointer = 71;
constexpr std::size_t kBootEntry = 32;
constexpr std::uint64_t kFloppyBytes[] = {1228800, 1474560, 2949120};

std::optional<BootCatalog> ReadBootCatalog(InputFile& image, std::uint64_t base, std::uint64_t descriptor,
                                           BootEntries bootEntries)
{
    if (!image.Matches(descriptor + 7, "EL TORITO SPECIFICATION"))
        return std::nullopt;
    BootCatalog catalog;
    catalog.pointerAt = descriptor + kBootCatalogPointer;
    catalog.sector = image.U32LE(catalog.pointerAt);
    if (bootEntries == BootEntries::Read)
        catalog.images = ReadBootImages(image, base, catalog.sector);
    return catalog;
}

} // namespace

std::vector<std::pair<std::size_t, SectorRange>> ReadBootImages(InputFile& image, std::uint64_t base,
                                                                std::uint32_t catalogSector)
{
    const std::string entries = ReadStructure(image, base + std::uint64_t(catalogSector) * kSectorSize, kSectorSize,
                                              "the El Torito boot catalog");
    std::vector<std::pair<std::size_t, SectorRange>> images;
    for (std::size_t at = kBootEntry; at + kBootEntry <= entries.size(); at += kBootEntry) {
        const auto indicator = static_cast<unsigned char>(entries[at]);
        const std::uint32_t start = LoadLE32(entries, at + 8);
        if ((indicator != 0x88 && indicator != 0x00) || start == 0)
            continue;
        // A floppy image is loaded whole, whatever its entry counts.
        const std::size_t media = static_cast<unsigned char>(entries[at + 1]) & 0x0F;
        const std::uint64_t floppy = media >= 1 && media <= 3 ? kFloppyBytes[media - 1] : 0;
        const std::uint64_t bytes = std::max<std::uint64_t>(LoadLE16(entries, at + 6), 1) * 512;
        images.push_back({at + 8, {start, SectorsFor(std::max(bytes, floppy))}});
    }
    return images;
}

namespace {

void WalkTree(InputFile& image, std::uint64_t base, std::uint64_t descriptor, IsoTreeScan& scan)
{
    AddTable(image, base, image.U32LE(descriptor + kTypeLPathTable), image.U32LE(descriptor + kPathTableSize), scan);
    AddTable(image, base, image.U32LE(descriptor + kOptionalTypeLPathTable), image.U32LE(descriptor + kPathTableSize), scan);
    AddTable(image, base, image.U32BE(descriptor + kTypeMPathTable), image.U32LE(descriptor + kPathTableSize), scan);
    AddTable(image, base, image.U32BE(descriptor + kOptionalTypeMPathTable), image.U32LE(descriptor + kPathTableSize), scan);

    const bool supplementary = image.U8(descriptor + kDescriptorType) == kSupplementaryDescriptor;
    const bool joliet = IsJoliet(image, descriptor);
    const std::uint64_t root = descriptor + kRootDirectoryRecord;
    std::vector<PendingDirectory> pending{
        {image.U32LE(root + kRecordExtent), image.U32LE(root + kRecordDataLength), 0, {}, {}}};
    std::unordered_set<std::uint32_t> seen{pending.front().extent};
    std::optional<std::size_t> suspSkip;
    while (!pending.empty()) {
        const PendingDirectory directory = pending.back();
        pending.pop_back();
        const std::uint64_t start = base + std::uint64_t(directory.extent) * kSectorSize;
        const std::string bytes = ReadStructure(image, start, directory.size, "a directory");
        scan.structures.push_back({directory.extent, SectorsFor(directory.size)});
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = static_cast<unsigned char>(bytes[at]);
            if (length == 0) {
                at = (at / kSectorSize + 1) * kSectorSize;
                continue;
            }
            if (length < kRecordName + 1 || at + length > bytes.size())
                Damaged(image, "a record of the directory at sector %u runs past its end (byte %zu)",
                        directory.extent, at);
            const std::size_t nameLength = static_cast<unsigned char>(bytes[at + kRecordNameLength]);
            const bool ownOrParent = nameLength == 1 && static_cast<unsigned char>(bytes[at + kRecordName]) <= 1;
            const std::uint32_t extent = LoadLE32(bytes, at + kRecordExtent);
            const std::uint32_t size = LoadLE32(bytes, at + kRecordDataLength);
            const std::string_view record = std::string_view(bytes).substr(at, length);
            if (directory.depth == 0 && at == 0)
                suspSkip = SuspSkip(SystemUseArea(record));
            SystemUse use;
            if (suspSkip) {
                use = ReadSystemUse(image, base, SystemUseArea(record), *suspSkip);
                scan.structures.insert(scan.structures.end(), use.continuations.begin(), use.continuations.end());
            }
            const std::string_view identifier = record.substr(kRecordName, nameLength);
            const std::string name = NameKey(joliet ? Utf16BeToUtf8(identifier) : std::string(identifier));
            const std::string path = Joined(directory.path, name);
            const std::string alternatePath =
                Joined(directory.alternatePath, use.alternateName.empty() ? name : NameKey(use.alternateName));
            if (ownOrParent) {
                // nothing to follow
            } else if (bytes[at + kRecordFlags] & kDirectoryFlag) {
                if (!seen.insert(extent).second)
                    Damaged(image, "the directory at sector %u is reached twice (a directory loop)", extent);
                if (directory.depth + 1 > kMaxDepth)
                    Damaged(image, "directories nest deeper than %u levels", kMaxDepth);
                pending.push_back({extent, size, directory.depth + 1, path, alternatePath});
            } else {
                TreeFileRecord file{start + at, extent, size, supplementary, {path}};
                if (alternatePath != path)
                    file.paths.push_back(alternatePath);
                scan.files.push_back(std::move(file));
            }
            at += length;
        }
        PumpMessages();
    }
}

} // namespace

IsoTreeScan ScanIsoTrees(InputFile& image, std::uint64_t base, BootEntries bootEntries)
{
    IsoTreeScan scan;
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t sector = kFirstDescriptorSector + i;
        const std::uint64_t descriptor = base + std::uint64_t(sector) * kSectorSize;
        if (i == kMaxDescriptors || !image.Matches(descriptor + 1, "CD001"))
            Damaged(image, "the volume descriptors from sector %u have no terminator", kFirstDescriptorSector);
        scan.structures.push_back({sector, 1});
        const std::uint8_t type = image.U8(descriptor + kDescriptorType);
        if (type == kTerminatorDescriptor)
            break;
        if (type == kBootRecordDescriptor)
            scan.boot = ReadBootCatalog(image, base, descriptor, bootEntries);
        if (type == kPrimaryDescriptor || type == kSupplementaryDescriptor) {
            scan.descriptors.push_back(descriptor);
            WalkTree(image, base, descriptor, scan);
        }
    }
    // The catalog and boot images no record owns stay where the boot record
    // and the firmware look; those that are files follow them (TreeRelink).
    if (scan.boot) {
        std::vector<SectorRange> pointed{{scan.boot->sector, 1}};
        for (const auto& bootImage : scan.boot->images)
            pointed.push_back(bootImage.second);
        for (const SectorRange& range : pointed) {
            const bool owned = std::any_of(scan.files.begin(), scan.files.end(), [&](const TreeFileRecord& file) {
                return file.extent == range.first && file.size > 0;
            });
            if (!owned)
                scan.structures.push_back(range);
        }
    }
    return scan;
}

} // namespace kelvo::disc
