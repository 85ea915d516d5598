#include "UdfVolume.h"

#include "DiscDamage.h"
#include "IsoNames.h"
#include "Padding.h"
#include "UdfDescriptors.h"
#include "UdfPartitionMaps.h"

#include "MessagePump.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace kelvo::disc::udf {

namespace {

constexpr unsigned kMaxDepth = 255;
constexpr std::uint32_t kMaxSequenceSectors = 64;
constexpr std::uint32_t kMaxRecognitionSectors = 64;

constexpr std::uint8_t kDirectoryType = 4;
constexpr std::uint8_t kParentCharacteristic = 0x08;
constexpr std::uint8_t kDeletedCharacteristic = 0x04;
constexpr std::uint8_t kDirectoryCharacteristic = 0x02;

enum DescriptorForm : unsigned { kShortForm = 0, kLongForm = 1, kInsideForm = 3 };

bool IsRecognitionIdentifier(const char* id)
{
    for (const char* known : {"CD001", "BEA01", "NSR02", "NSR03", "TEA01", "BOOT2", "CDW02"})
        if (std::memcmp(id, known, 5) == 0)
            return true;
    return false;
}

struct Pending {
    std::uint32_t block;
    std::uint16_t reference;
    unsigned depth;
    std::string path;
};

// A file identifier's name (OSTA CS0: compression 8 one byte a character, 16 UTF-16 big-endian).
std::string IdentifierName(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const auto compression = static_cast<unsigned char>(bytes[0]);
    if (compression == 16)
        return Utf16BeToUtf8(bytes.substr(1));
    std::string utf16;
    for (const char c : bytes.substr(1))
        utf16 += std::string(1, '\0') + c;
    return Utf16BeToUtf8(utf16);
}

class VolumeReader {
public:
    VolumeReader(InputFile& image, std::uint64_t base, Volume& volume) : m_image(image), m_base(base), m_volume(volume) {}

    bool FindRecognition();
    void ReadSequences();
    void ResolveMetadata();
    void WalkFiles();

private:
    std::string Sector(std::uint64_t sector, const char* what)
    {
        return ReadStructure(m_image, m_base + sector * kSectorSize, kSectorSize, what);
    }
    void ReadSequence(std::uint32_t length, std::uint32_t location, bool main);
    const PartitionMap& MapOf(std::uint16_t reference);
    const Partition& Physical(std::uint16_t number);
    std::uint64_t Absolute(std::uint16_t reference, std::uint32_t block);
    std::uint64_t MirrorOf(std::uint16_t reference, std::uint32_t block);
    void AddPieces(std::uint16_t reference, std::uint32_t block, std::uint32_t length, std::vector<Extent>& pieces);
    std::vector<Extent> MetadataFileExtents(const Partition& partition, std::uint32_t block, const char* what);
    std::string DirectoryData(const std::vector<Extent>& extents, std::uint64_t length);
    void ReadIdentifiers(const std::string& data, std::uint64_t sector, const Pending& parent,
                         std::vector<Pending>& pending, std::unordered_set<std::uint64_t>& seen);
    void AddIcb(const std::string& entry, std::size_t at);
    void AddPartitionHeader(const std::string& descriptor);

    InputFile& m_image;
    std::uint64_t m_base;
    Volume& m_volume;
    std::vector<PartitionMap> m_maps;   // by partition reference
    bool m_haveLogicalVolume = false;
    std::uint32_t m_fileSetBlock = 0;
    std::uint16_t m_fileSetReference = 0;
    // The paths that name each file entry, by its sector.
    std::unordered_map<std::uint64_t, std::vector<std::string>> m_paths;
};

bool VolumeReader::FindRecognition()
{
    for (std::uint32_t i = 0; i < kMaxRecognitionSectors; ++i) {
        const std::uint64_t at = m_base + std::uint64_t(kFirstDescriptorSector + i) * kSectorSize;
        char id[5];
        if (at + 6 > m_image.Size())
            return false;
        m_image.Read(at + 1, id, sizeof id);
        if (!IsRecognitionIdentifier(id))
            return false;
        if (std::memcmp(id, "NSR0", 4) == 0) {
            m_volume.structures.push_back({kFirstDescriptorSector, i + 1});
            return true;
        }
    }
    return false;
}

const PartitionMap& VolumeReader::MapOf(std::uint16_t reference)
{
    if (reference >= m_maps.size())
        Damaged(m_image, "a UDF descriptor names partition reference %u of %zu", reference, m_maps.size());
    return m_maps[reference];
}

const Partition& VolumeReader::Physical(std::uint16_t number)
{
    for (const Partition& partition : m_volume.partitions)
        if (partition.number == number)
            return partition;
    Damaged(m_image, "the UDF partition %u has no partition descriptor", number);
}

std::uint64_t VolumeReader::Absolute(std::uint16_t reference, std::uint32_t block)
{
    const PartitionMap& map = MapOf(reference);
    if (!map.metadata)
        return std::uint64_t(Physical(map.partitionNumber).start) + block;
    const auto sector = SectorOfBlock(map.main, block);
    if (!sector)
        Damaged(m_image, "the UDF metadata block %u lies beyond the metadata partition", block);
    return *sector;
}

std::uint64_t VolumeReader::MirrorOf(std::uint16_t reference, std::uint32_t block)
{
    const PartitionMap& map = MapOf(reference);
    if (!map.metadata || map.mirror.empty())
        return 0;
    const auto sector = SectorOfBlock(map.mirror, block);
    if (!sector)
        Damaged(m_image, "the UDF metadata block %u lies beyond the metadata mirror", block);
    return m_base + *sector * kSectorSize;
}

// A run of blocks as the sectors that hold it: one piece in a physical
// partition, one per stretch of the metadata file in a metadata partition.
void VolumeReader::AddPieces(std::uint16_t reference, std::uint32_t block, std::uint32_t length,
                             std::vector<Extent>& pieces)
{
    if (!MapOf(reference).metadata) {
        pieces.push_back({Absolute(reference, block), length});
        return;
    }
    std::uint32_t left = length;
    for (std::uint64_t b = block; left > 0; ++b) {
        if (b > UINT32_MAX)
            Damaged(m_image, "a UDF extent runs beyond the metadata partition");
        const std::uint64_t sector = Absolute(reference, static_cast<std::uint32_t>(b));
        const std::uint32_t take = std::min<std::uint32_t>(left, kSectorSize);
        if (!pieces.empty() && pieces.back().sector + SectorsFor(pieces.back().length) == sector &&
            pieces.back().length % kSectorSize == 0)
            pieces.back().length += take;
        else
            pieces.push_back({sector, take});
        left -= take;
    }
}

void VolumeReader::ReadSequence(std::uint32_t length, std::uint32_t location, bool main)
{
    const std::uint32_t sectors = std::min<std::uint32_t>(length / kSectorSize, kMaxSequenceSectors);
    m_volume.structures.push_back({location, sectors});
    for (std::uint32_t i = 0; i < sectors; ++i) {
        const std::uint64_t sector = std::uint64_t(location) + i;
        const std::string d = Sector(sector, "a UDF volume descriptor");
        const std::uint16_t tag = TagIdentifier(d);
        if (tag == kTerminatingTag || !IsDescriptor(d, 0, tag))
            break;
        if (tag == kPartitionTag) {
            const std::uint16_t number = LoadLE16(d, 22);
            Partition* partition = nullptr;
            for (Partition& known : m_volume.partitions)
                if (known.number == number)
                    partition = &known;
            if (!partition) {
                m_volume.partitions.push_back({number, LoadLE32(d, 188), LoadLE32(d, 192), {}});
                partition = &m_volume.partitions.back();
            }
            partition->descriptors.push_back(m_base + sector * kSectorSize);
            AddPartitionHeader(d);
        } else if (tag == kLogicalVolumeTag && main && !m_haveLogicalVolume) {
            m_haveLogicalVolume = true;
            if (LoadLE32(d, 212) != kSectorSize)
                m_volume.unsupported = "its logical blocks are not 2048 bytes";
            m_fileSetBlock = LoadLE32(d, 252);
            m_fileSetReference = LoadLE16(d, 256);
            const std::uint32_t integrityLength = LoadLE32(d, 432);
            if (integrityLength > 0)
                m_volume.structures.push_back({LoadLE32(d, 436), SectorsFor(integrityLength)});
            std::string why;
            if (!ReadPartitionMaps(d, m_maps, why) && m_volume.unsupported.empty())
                m_volume.unsupported = why;
        }
    }
}

// The space tables and bitmaps the partition header names: structures the
// image head keeps. The header is there for the NSR partition contents only.
void VolumeReader::AddPartitionHeader(const std::string& descriptor)
{
    if (descriptor.compare(25, 4, "+NSR") != 0)
        return;
    const std::uint32_t start = LoadLE32(descriptor, 188);
    for (std::size_t at = 56; at < 56 + 5 * 8; at += 8) {
        const std::uint32_t length = LoadLE32(descriptor, at) & 0x3FFFFFFF;
        if (length > 0)
            m_volume.structures.push_back({std::uint64_t(start) + LoadLE32(descriptor, at + 4), SectorsFor(length)});
    }
}

// An entry's extended-attribute or stream-directory ICB (a long descriptor):
// a structure of the file system, not file data.
void VolumeReader::AddIcb(const std::string& entry, std::size_t at)
{
    const std::uint32_t length = LoadLE32(entry, at) & 0x3FFFFFFF;
    if (length == 0)
        return;
    std::vector<Extent> pieces;
    AddPieces(LoadLE16(entry, at + 8), LoadLE32(entry, at + 4), length, pieces);
    for (const Extent& piece : pieces)
        m_volume.structures.push_back({piece.sector, SectorsFor(piece.length)});
}

void VolumeReader::ReadSequences()
{
    const std::string anchor = ReadStructure(m_image, m_base + std::uint64_t(kAnchorSector) * kSectorSize, kSectorSize,
                                             "the UDF anchor");
    if (!IsDescriptor(anchor, 0, kAnchorTag))
        Damaged(m_image, "the UDF volume has no anchor at sector %u", kAnchorSector);
    m_volume.structures.push_back({kAnchorSector, 1});
    ReadSequence(LoadLE32(anchor, 16), LoadLE32(anchor, 20), true);
    ReadSequence(LoadLE32(anchor, 24), LoadLE32(anchor, 28), false);
    if (!m_haveLogicalVolume || m_volume.partitions.empty())
        Damaged(m_image, "the UDF volume descriptors at sector %u name no logical volume or partition",
                LoadLE32(anchor, 20));
}

// The extents of a metadata, mirror or bitmap file, whose entry lies at
// block of the physical partition; its entry and data are structures the
// image head keeps.
std::vector<Extent> VolumeReader::MetadataFileExtents(const Partition& partition, std::uint32_t block,
                                                      const char* what)
{
    const std::uint64_t sector = std::uint64_t(partition.start) + block;
    const std::string entry = Sector(sector, what);
    EntryLayout layout;
    if (!ReadEntryLayout(entry, layout) || layout.DataInside())
        Damaged(m_image, "no UDF %s entry at sector %llu", what, static_cast<unsigned long long>(sector));
    m_volume.structures.push_back({sector, 1});
    std::vector<Extent> extents;
    const std::size_t step = layout.LongDescriptors() ? 16 : 8;
    for (std::size_t at = layout.descriptorsAt; at + step <= layout.End(); at += step) {
        const std::uint32_t raw = LoadLE32(entry, at);
        const std::uint32_t length = raw & 0x3FFFFFFF;
        if (length == 0)
            break;
        if (raw >> 30 == 3)
            Damaged(m_image, "the UDF %s continues in a further descriptor block", what);
        const Extent extent{std::uint64_t(partition.start) + LoadLE32(entry, at + 4), length};
        m_image.CheckRange(m_base + extent.sector * kSectorSize, length, what);
        m_volume.structures.push_back({extent.sector, SectorsFor(length)});
        extents.push_back(extent);
    }
    return extents;
}

void VolumeReader::ResolveMetadata()
{
    for (PartitionMap& map : m_maps) {
        if (!map.metadata)
            continue;
        const Partition& partition = Physical(map.partitionNumber);
        if (map.metadataFile == kNoMetadataFile)
            Damaged(m_image, "the UDF metadata partition names no metadata file");
        map.main = MetadataFileExtents(partition, map.metadataFile, "metadata file");
        if (map.mirrorFile != kNoMetadataFile) {
            std::vector<Extent> mirror = MetadataFileExtents(partition, map.mirrorFile, "metadata mirror file");
            const bool same = mirror.size() == map.main.size() &&
                              std::equal(mirror.begin(), mirror.end(), map.main.begin(), [](const Extent& a, const Extent& b) {
                                  return a.sector == b.sector && a.length == b.length;
                              });
            if (!same)
                map.mirror = std::move(mirror);
        }
        if (map.bitmapFile != kNoMetadataFile)
            MetadataFileExtents(partition, map.bitmapFile, "metadata bitmap file");
    }
}

std::string VolumeReader::DirectoryData(const std::vector<Extent>& extents, std::uint64_t length)
{
    if (length > kMaxStructureBytes)
        Damaged(m_image, "a UDF directory claims %llu bytes", static_cast<unsigned long long>(length));
    std::string data;
    for (const Extent& extent : extents) {
        if (data.size() >= length)
            break;
        const std::uint64_t take = std::min<std::uint64_t>(extent.length, length - data.size());
        data += ReadStructure(m_image, m_base + extent.sector * kSectorSize, take, "a UDF directory");
        m_volume.structures.push_back({extent.sector, SectorsFor(extent.length)});
    }
    return data;
}

void VolumeReader::ReadIdentifiers(const std::string& data, std::uint64_t sector, const Pending& parent,
                                   std::vector<Pending>& pending, std::unordered_set<std::uint64_t>& seen)
{
    for (std::size_t at = 0; at + 38 <= data.size();) {
        if (TagIdentifier(data, at) != kFileIdentifierTag)
            Damaged(m_image, "the UDF directory of the entry at sector %llu holds no file identifier at byte %zu",
                    static_cast<unsigned long long>(sector), at);
        const std::uint8_t characteristics = static_cast<std::uint8_t>(data[at + 18]);
        const std::size_t identifierLength = static_cast<unsigned char>(data[at + 19]);
        const std::size_t implementationLength = LoadLE16(data, at + 36);
        const auto length = static_cast<std::size_t>(RoundUpTo(38 + implementationLength + identifierLength, 4));
        if (at + 38 + implementationLength + identifierLength > data.size())
            Damaged(m_image, "a UDF file identifier of the entry at sector %llu runs past its directory",
                    static_cast<unsigned long long>(sector));
        if (!(characteristics & (kParentCharacteristic | kDeletedCharacteristic))) {
            const std::string name =
                NameKey(IdentifierName(std::string_view(data).substr(at + 38 + implementationLength, identifierLength)));
            const Pending child{LoadLE32(data, at + 24), LoadLE16(data, at + 28), parent.depth + 1,
                                parent.path.empty() ? name : parent.path + "/" + name};
            const bool directory = characteristics & kDirectoryCharacteristic;
            if (child.depth > kMaxDepth)
                Damaged(m_image, "UDF directories nest deeper than %u levels", kMaxDepth);
            const std::uint64_t target = Absolute(child.reference, child.block);
            if (!directory)
                m_paths[target].push_back(child.path);
            if (seen.insert(target).second)
                pending.push_back(child);
            else if (directory)
                Damaged(m_image, "the UDF directory at sector %llu is reached twice (a directory loop)",
                        static_cast<unsigned long long>(target));
        }
        at += length;
    }
}

void VolumeReader::WalkFiles()
{
    const std::uint64_t fileSetSector = Absolute(m_fileSetReference, m_fileSetBlock);
    const std::string fileSet = Sector(fileSetSector, "the UDF file set descriptor");
    if (!IsDescriptor(fileSet, 0, kFileSetTag))
        Damaged(m_image, "no UDF file set descriptor at sector %llu", static_cast<unsigned long long>(fileSetSector));
    m_volume.structures.push_back({fileSetSector, 1});

    std::vector<Pending> pending{{LoadLE32(fileSet, 404), LoadLE16(fileSet, 408), 0, {}}};
    std::unordered_set<std::uint64_t> seen{Absolute(pending.front().reference, pending.front().block)};
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        const std::uint64_t sector = Absolute(item.reference, item.block);
        const std::string entry = Sector(sector, "a UDF file entry");
        EntryLayout layout;
        if (!ReadEntryLayout(entry, layout))
            Damaged(m_image, "no UDF file entry at sector %llu", static_cast<unsigned long long>(sector));
        m_volume.structures.push_back({sector, 1});
        const bool directory = static_cast<unsigned char>(entry[27]) == kDirectoryType;
        AddIcb(entry, layout.extended ? 136 : 112);
        if (layout.extended)
            AddIcb(entry, 152);
        // An empty file may keep its no bytes inside the entry; given data, it gets extents.
        const bool emptyInside = layout.DataInside() && layout.descriptorsLength == 0 && !directory;
        if (layout.DataInside() && !emptyInside) {
            if (directory)
                ReadIdentifiers(entry.substr(layout.descriptorsAt, layout.descriptorsLength), sector, item, pending,
                                seen);
            continue;  // data inside the entry: no extent to move
        }

        FileEntry file;
        file.position = m_base + sector * kSectorSize;
        file.mirrorPosition = MirrorOf(item.reference, item.block);
        file.block = item.block;
        // Short descriptors count in the entry's own partition, long ones name theirs.
        std::optional<std::uint16_t> dataReference;
        const std::size_t step = layout.LongDescriptors() ? 16 : 8;
        for (std::size_t at = layout.descriptorsAt; !emptyInside && at + step <= layout.End(); at += step) {
            const std::uint32_t raw = LoadLE32(entry, at);
            const std::uint32_t length = raw & 0x3FFFFFFF;
            const unsigned type = raw >> 30;
            if (length == 0)
                break;
            if (type == 3) {
                m_volume.unsupported = "a file's extents continue in a further descriptor block";
                return;
            }
            if (type != 0)
                continue;  // allocated or reserved, but not recorded: no data there
            const std::uint16_t reference = layout.LongDescriptors() ? LoadLE16(entry, at + 8) : item.reference;
            if (dataReference && *dataReference != reference)
                file.relocatable = false;
            dataReference = reference;
            AddPieces(reference, LoadLE32(entry, at + 4), length, file.extents);
        }
        const PartitionMap& dataMap = MapOf(dataReference.value_or(item.reference));
        file.partitionStart = Physical(dataMap.partitionNumber).start;
        if (dataMap.metadata)
            file.relocatable = false;
        if (directory) {
            ReadIdentifiers(DirectoryData(file.extents, LoadLE64(entry, 56)), sector, item, pending, seen);
        } else {
            m_volume.files.push_back(std::move(file));
        }
        PumpMessages();
    }
    for (FileEntry& file : m_volume.files)
        file.paths = std::move(m_paths[(file.position - m_base) / kSectorSize]);
}

} // namespace

bool ReadEntryLayout(const std::string& entry, EntryLayout& layout)
{
    const std::uint16_t tag = TagIdentifier(entry);
    if ((tag != kFileEntryTag && tag != kExtendedFileEntryTag) || !IsDescriptor(entry, 0, tag) || entry.size() < 216)
        return false;
    layout.extended = tag == kExtendedFileEntryTag;
    layout.form = static_cast<unsigned char>(entry[34]) & 7;
    if (layout.form != kShortForm && layout.form != kLongForm && layout.form != kInsideForm)
        return false;
    const std::size_t lengthsAt = layout.extended ? 208 : 168;
    const std::uint64_t attributes = LoadLE32(entry, lengthsAt);
    const std::uint64_t descriptors = LoadLE32(entry, lengthsAt + 4);
    const std::uint64_t start = (layout.extended ? 216 : 176) + attributes;
    if (start > entry.size() || descriptors > entry.size() - start)
        return false;
    layout.descriptorsAt = static_cast<std::size_t>(start);
    layout.descriptorsLength = static_cast<std::size_t>(descriptors);
    return true;
}

Volume ReadVolume(InputFile& image, std::uint64_t base)
{
    Volume volume;
    VolumeReader reader(image, base, volume);
    volume.present = reader.FindRecognition();
    if (!volume.present)
        return volume;
    reader.ReadSequences();
    if (!volume.unsupported.empty())
        return volume;
    reader.ResolveMetadata();
    reader.WalkFiles();
    return volume;
}

} // namespace kelvo::disc::udf
