#include "IsoDirectoryWalk.h"

#include "DiscDamage.h"

#include "MessagePump.h"

#include <algorithm>
#include <unordered_set>

namespace kelvo::disc {

namespace {

// Parent numbers are 16 bits: no path table can number more directories.
constexpr std::size_t kMaxDirectories = 65535;

} // namespace

std::vector<PathTableDirectory> ReadPathTable(InputFile& image, const IsoVolume& volume)
{
    const std::uint64_t descriptor = volume.Offset(volume.descriptorSector);
    const std::uint32_t tableSize = image.U32LE(descriptor + kPathTableSize);
    const std::uint32_t tableSector = image.U32LE(descriptor + kTypeLPathTable);
    const std::string table = ReadStructure(image, volume.Offset(tableSector), tableSize, "the path table");

    struct Numbered {
        PathTableDirectory directory;
        std::uint32_t sortKey;  // the root first, then by parent number
    };
    std::vector<Numbered> list;
    std::vector<std::string> pathOf;  // by directory number - 1
    std::unordered_set<std::uint32_t> extents;
    for (std::size_t at = 0; at + 8 <= table.size();) {
        const std::size_t length = static_cast<unsigned char>(table[at]);
        if (length == 0)
            break;
        if (at + 8 + length > table.size())
            Damaged(image, "the path table record at byte %zu runs past the table's %zu bytes", at, table.size());
        const std::size_t number = list.size() + 1;
        if (number > kMaxDirectories)
            Damaged(image, "the path table lists more than %zu directories", kMaxDirectories);
        PathTableDirectory directory;
        directory.extent = LoadLE32(table, at + 2);
        directory.parent = LoadLE16(table, at + 6);
        if (!extents.insert(directory.extent).second)
            Damaged(image, "the path table lists the directory at sector %u twice", directory.extent);
        if (number > 1) {
            if (directory.parent == 0 || directory.parent >= number)
                Damaged(image, "path table directory %zu names directory %u as its parent, which does not come "
                               "before it",
                        number, directory.parent);
            const std::string name = DecodeIdentifier(std::string_view(table).substr(at + 8, length), volume.names);
            directory.path = pathOf[directory.parent - 1] + "\\" + name;
            if (directory.path.size() > kMaxNameLength)
                Damaged(image, "the path of directory %zu is longer than %zu bytes", number, kMaxNameLength);
        }
        pathOf.push_back(directory.path);
        const std::uint32_t key = number == 1 ? 0u : directory.parent;
        list.push_back({std::move(directory), key});
        at += 8 + length + (length & 1);
        PumpMessages();
    }

    // Each directory goes after every one whose parent number is lower or equal.
    std::stable_sort(list.begin(), list.end(),
                     [](const Numbered& a, const Numbered& b) { return a.sortKey < b.sortKey; });
    std::vector<PathTableDirectory> directories;
    directories.reserve(list.size());
    for (Numbered& item : list)
        directories.push_back(std::move(item.directory));
    return directories;
}

void ReadDirectoryRecords(InputFile& image, const IsoVolume& volume, std::uint32_t extent,
                          const std::function<void(const FileRecord&)>& each)
{
    const std::uint64_t start = volume.Offset(extent);
    const std::uint32_t size = image.U32LE(start + kRecordDataLength);
    const std::string directory = ReadStructure(image, start, size, "a directory");

    std::size_t at = 0;
    for (int own = 0; own < 2; ++own) {
        const std::size_t length = at < directory.size() ? static_cast<unsigned char>(directory[at]) : 0;
        if (length < kRecordName + 1 || at + length > directory.size())
            Damaged(image, "the directory at sector %u does not begin with its own and its parent's records",
                    extent);
        at += length;
    }
    while (at < directory.size()) {
        const std::size_t length = static_cast<unsigned char>(directory[at]);
        if (length == 0) {
            // Nothing more in this sector; a zero at a sector's start skips that whole sector.
            at = (at / kSectorSize + 1) * kSectorSize;
            continue;
        }
        const std::size_t nameLength = at + kRecordNameLength < directory.size()
                                           ? static_cast<unsigned char>(directory[at + kRecordNameLength])
                                           : 0;
        if (length < kRecordName + nameLength || at + length > directory.size())
            Damaged(image, "a record of the directory at sector %u runs past its end (byte %zu)", extent, at);
        FileRecord record;
        record.offset = start + at;
        record.extent = LoadLE32(directory, at + kRecordExtent);
        record.size = LoadLE32(directory, at + kRecordDataLength);
        record.flags = static_cast<std::uint8_t>(directory[at + kRecordFlags]);
        record.name = DecodeIdentifier(std::string_view(directory).substr(at + kRecordName, nameLength), volume.names);
        each(record);
        at += length;
    }
}

std::vector<ListedFile> ListVolumeFiles(InputFile& image, const IsoVolume& volume,
                                        const std::vector<PathTableDirectory>& directories,
                                        const ListingRules& rules)
{
    std::vector<ListedFile> files;
    MultiExtentNamer namer;
    for (const PathTableDirectory& directory : directories) {
        ReadDirectoryRecords(image, volume, directory.extent, [&](const FileRecord& record) {
            const bool part = record.flags == 0x80;
            const bool listed = record.flags == 0x00 || part || (rules.listHidden && record.flags == 0x01);
            if (!listed)
                return;
            if (volume.Offset(record.extent) > image.Size() || record.size > image.Size() - volume.Offset(record.extent))
                Damaged(image, "the file at byte %llu claims %u bytes at sector %u, past the end of the image",
                        static_cast<unsigned long long>(record.offset), record.size, record.extent);
            ListedFile file;
            file.recordOffset = record.offset;
            file.extent = record.extent;
            file.size = record.size;
            file.flags = record.flags;
            file.fileName = directory.path + "\\" + namer.Name(record.name, part);
            if (file.fileName.size() > kMaxNameLength)
                Damaged(image, "the name of the file at byte %llu is longer than %zu bytes",
                        static_cast<unsigned long long>(record.offset), kMaxNameLength);
            files.push_back(std::move(file));
        });
        PumpMessages();
    }
    return files;
}

} // namespace kelvo::disc
