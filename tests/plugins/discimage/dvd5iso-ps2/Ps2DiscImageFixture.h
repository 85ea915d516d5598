// PS2 disc images made in code, for what Debian's tools cannot make: the DVD
// layout with the DVD-ROM generator's UDF file entries, and ISO 9660 records
// with any flags (hidden files, multi-extent parts, associated files).
//
// Layout (sectors): 16 primary descriptor, the Joliet descriptor when asked,
// the terminator; DVD images then BEA01/NSR02/TEA01, 32-35 and 48-51 the UDF
// descriptor sequences (primary, partition, logical volume, terminator), 64
// the integrity descriptor, 256 the anchor. Then the type-L and type-M path
// tables (primary, then Joliet), the directories (primary, then Joliet), the
// Rock Ridge continuation area when asked (the root's own record opens with SP
// and a CE pointing there, at an ER entry), on DVD images the UDF partition
// (file set descriptor, terminator, one identifier sector per directory, the
// directories' file entries, then the files' entries in one run), and last
// the files' data, each from a sector of its own.
#pragma once

#include "FixtureBytes.h"
#include "IsoImageWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

struct DiscFile {
    std::string path;          // folders separated by '\', e.g. "DATA\\MOVIE.PSS;1"
    std::string data;
    std::uint8_t flags = 0;    // the record's flags (0x01 hidden, 0x80 a multi-extent part)
    // The record begins the directory's next sector, after this many sector
    // ends (2: one whole sector of zeros lies before it).
    unsigned sectorsSkipped = 0;
};

enum class DiscMarker { Cd, Dvd, None };

struct DiscOptions {
    std::string systemId = "PLAYSTATION";
    DiscMarker marker = DiscMarker::Cd;  // "CD-" at 33792, or a DVD with its UDF part
    std::uint32_t firstDataSector = 0;   // when not 0, file data starts there
    bool joliet = false;                 // a Joliet tree of the same files
    bool rockRidge = false;              // a Rock Ridge continuation area behind the directories
};

// Where the builder put things, for tests that poke at them.
struct DiscLayout {
    std::map<std::string, std::uint32_t> recordOffset;   // by path: the file's directory record
    std::map<std::string, std::uint32_t> extent;         // by path
    std::map<std::string, std::uint32_t> udfEntrySector; // by path (DVD): the file's UDF file entry
    std::map<std::string, std::uint32_t> directoryExtent;  // by folder path ("" the root)
    std::uint32_t partitionStart = 0;
    std::uint32_t headerSectors = 0;  // after the last structure before the files
    std::uint32_t pathTableSector = 0;
    std::uint32_t continuationSector = 0;  // Rock Ridge: where the root's CE points
};

namespace detail {

constexpr std::uint32_t kSector = kit::kIsoSector;
// The PS2 discs' UDF descriptors are all of tag version 2.
constexpr std::uint16_t kUdfVersion = 2;

inline std::string Padded(std::string text, std::size_t size)
{
    text.resize(size, ' ');
    return text;
}

// What the builder adds to each folder of the tree.
struct FolderPlace {
    std::uint32_t extent = 0;
    std::uint32_t jolietExtent = 0;
    std::uint32_t block = 0;      // UDF: the folder's file entry
    std::uint32_t fidBlock = 0;   // UDF: its identifier sector
    std::size_t sectors = 1;      // of its directory
    std::size_t jolietSectors = 1;
};

// A Joliet identifier: UCS-2 big-endian.
inline std::string Ucs2(const std::string& name)
{
    std::string wide;
    for (char c : name)
        wide += std::string(1, '\0') + c;
    return wide;
}

// The root's own record's System Use: SP, then a CE at sector's ER entry.
constexpr char kRockRidgeEr[] = "ER\x14\x01\x0A\x01\x01\x01RRIP_1991AXY";
inline std::string RockRidgeRootUse(std::uint32_t sector)
{
    return kit::FixtureBytes()
        .Raw(std::string("SP\x07\x01\xBE\xEF\x00", 7))
        .Raw("CE\x1C\x01")
        .Raw(kit::Both32(sector))
        .Raw(kit::Both32(0))
        .Raw(kit::Both32(sizeof kRockRidgeEr - 1))
        .U8(0)
        .Bytes();
}

} // namespace detail

inline std::string MakePs2DiscImage(const std::vector<DiscFile>& files, const DiscOptions& options,
                                    DiscLayout* layoutOut = nullptr)
{
    using namespace detail;
    using kit::IsoDirectoryRecord;
    const bool dvd = options.marker == DiscMarker::Dvd;
    DiscLayout layout;

    const kit::IsoFolderTree tree = kit::FolderTreeOf(files);
    std::vector<FolderPlace> place(tree.Count());
    const auto& order = tree.Order();
    auto identifierOf = [&](std::size_t folder) { return tree[folder].name; };

    std::size_t tableBytes = 0;
    for (std::size_t folder : order) {
        const std::size_t idSize = folder == 0 ? 1 : identifierOf(folder).size();
        tableBytes += 8 + idSize + idSize % 2;
    }
    const std::uint32_t tableSectors = static_cast<std::uint32_t>((tableBytes + kSector - 1) / kSector);
    std::uint32_t next = dvd ? 257 : options.joliet ? 19 : 18;
    layout.pathTableSector = next;
    const std::uint32_t typeLSector = next, typeMSector = next + tableSectors;
    next += 2 * tableSectors;
    std::size_t jolietTableBytes = 0;
    for (std::size_t folder : order)
        jolietTableBytes += 8 + (folder == 0 ? 2 : 2 * identifierOf(folder).size());
    const std::uint32_t jolietTableSectors = static_cast<std::uint32_t>((jolietTableBytes + kSector - 1) / kSector);
    const std::uint32_t jolietTypeL = next, jolietTypeM = next + jolietTableSectors;
    if (options.joliet)
        next += 2 * jolietTableSectors;
    auto directoryRecord = [&](std::size_t folder, const std::string& id, bool joliet) {
        return joliet ? IsoDirectoryRecord(place[folder].jolietExtent,
                                           static_cast<std::uint32_t>(place[folder].jolietSectors * kSector), 2, id)
                      : IsoDirectoryRecord(place[folder].extent, static_cast<std::uint32_t>(place[folder].sectors * kSector),
                                           2, id);
    };
    // A folder's records: itself, its parent, its folders, then its files in
    // the order given; fileRecord gets each file record's offset.
    auto recordsOf = [&](std::size_t folder, std::map<std::size_t, std::size_t>* fileRecord, bool joliet) {
        const kit::IsoFolder& f = tree[folder];
        const auto idOf = [&](const std::string& name) { return joliet ? Ucs2(name) : name; };
        std::string own = directoryRecord(folder, std::string(1, '\0'), joliet);
        if (folder == 0 && !joliet && options.rockRidge) {
            own += RockRidgeRootUse(layout.continuationSector);
            own[0] = static_cast<char>(own.size());
        }
        std::string records = own + directoryRecord(f.parent, std::string(1, '\1'), joliet);
        for (std::size_t child : f.folders)
            records += directoryRecord(child, idOf(tree[child].name), joliet);
        for (std::size_t file : f.files) {
            const std::string& path = files[file].path;
            const std::size_t cut = path.rfind('\\');
            std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
            if (joliet && name.size() > 2 && name[name.size() - 2] == ';')
                name.resize(name.size() - 2);  // as genisoimage writes Joliet names
            const std::string id = idOf(name);
            for (unsigned skip = 0; skip < files[file].sectorsSkipped; ++skip)
                records.resize((records.size() / kSector + 1) * kSector, '\0');
            if (fileRecord)
                (*fileRecord)[file] = records.size();
            const std::string record = IsoDirectoryRecord(0, 0, files[file].flags, id);
            if (records.size() / kSector != (records.size() + record.size() - 1) / kSector)
                records.resize((records.size() / kSector + 1) * kSector, '\0');
            records += record;
        }
        return records;
    };
    for (std::size_t folder : order) {
        place[folder].sectors = (recordsOf(folder, nullptr, false).size() + kSector - 1) / kSector;
        place[folder].jolietSectors = (recordsOf(folder, nullptr, true).size() + kSector - 1) / kSector;
    }
    for (std::size_t folder : order) {
        place[folder].extent = next;
        next += static_cast<std::uint32_t>(place[folder].sectors);
    }
    if (options.joliet)
        for (std::size_t folder : order) {
            place[folder].jolietExtent = next;
            next += static_cast<std::uint32_t>(place[folder].jolietSectors);
        }
    if (options.rockRidge)
        layout.continuationSector = next++;

    // UDF partition: file set, terminator, identifier sectors, directory entries, file entries.
    std::vector<std::uint32_t> fileBlock(files.size());
    if (dvd) {
        layout.partitionStart = next;
        std::uint32_t block = 2;
        for (std::size_t folder : order)
            place[folder].fidBlock = block++;
        for (std::size_t folder : order)
            place[folder].block = block++;
        for (std::size_t folder : order)
            for (std::size_t file : tree[folder].files)
                fileBlock[file] = block++;
        next = layout.partitionStart + block;
    }
    layout.headerSectors = next;
    if (options.firstDataSector > next)
        next = options.firstDataSector;

    std::vector<std::uint32_t> fileExtent(files.size());
    for (std::size_t folder : order)
        for (std::size_t file : tree[folder].files) {
            fileExtent[file] = next;
            next += static_cast<std::uint32_t>((files[file].data.size() + kSector - 1) / kSector);
        }
    const std::uint32_t totalSectors = next + (dvd ? 1 : 0);

    kit::IsoImageWriter image(totalSectors);

    // Directories, with the file records' extents and sizes filled in.
    for (const bool joliet : {false, true}) {
        if (joliet && !options.joliet)
            continue;
        for (std::size_t folder : order) {
            const std::size_t base = std::size_t(joliet ? place[folder].jolietExtent : place[folder].extent) * kSector;
            std::map<std::size_t, std::size_t> fileRecord;
            std::string records = recordsOf(folder, &fileRecord, joliet);
            for (const auto& [file, at] : fileRecord) {
                records.replace(at + 2, 16, kit::Both32(fileExtent[file]) +
                                                kit::Both32(static_cast<std::uint32_t>(files[file].data.size())));
                if (!joliet)
                    layout.recordOffset[files[file].path] = static_cast<std::uint32_t>(base + at);
            }
            image.Put(base, records);
            if (!joliet)
                layout.directoryExtent[tree[folder].path] = place[folder].extent;
        }
    }
    if (options.rockRidge)
        image.PutSector(layout.continuationSector, std::string(kRockRidgeEr, sizeof kRockRidgeEr - 1));
    for (std::size_t i = 0; i < files.size(); ++i) {
        layout.extent[files[i].path] = fileExtent[i];
        image.PutSector(fileExtent[i], files[i].data);
    }

    // Primary volume descriptor (and the path tables) and terminator.
    kit::IsoVolumeFields volume;
    volume.systemId = Padded(options.systemId, 32);
    volume.volumeId = Padded("GAME", 32);
    volume.totalSectors = totalSectors;
    volume.tables = kit::MakePathTables(tree, identifierOf, [&](std::size_t folder) { return place[folder].extent; });
    volume.typeLSector = typeLSector;
    volume.typeMSector = typeMSector;
    volume.rootRecord = directoryRecord(0, std::string(1, '\0'), false);
    image.WriteVolumeDescriptor(16, volume);
    if (options.marker == DiscMarker::Cd)
        image.Put(33792, "CD-");
    std::uint32_t descriptor = 17;
    if (options.joliet) {
        kit::IsoVolumeFields joliet = volume;
        joliet.type = 2;
        joliet.escapes = "%/E";
        joliet.tables = kit::MakePathTables(
            tree, [&](std::size_t folder) { return Ucs2(identifierOf(folder)); },
            [&](std::size_t folder) { return place[folder].jolietExtent; });
        joliet.typeLSector = jolietTypeL;
        joliet.typeMSector = jolietTypeM;
        joliet.rootRecord = directoryRecord(0, std::string(1, '\0'), true);
        image.WriteVolumeDescriptor(descriptor++, joliet);
    }
    image.WriteTerminator(descriptor);

    if (dvd) {
        image.WriteUdfRecognition(descriptor + 1, "NSR02");
        const std::uint32_t ps = layout.partitionStart;
        const std::uint32_t partitionLength = totalSectors - 1 - ps;
        auto sector = [&](std::uint32_t s) { return std::size_t(s) * kSector; };
        for (std::uint32_t sequence : {32u, 48u}) {
            image.Put(sector(sequence) + 389, "DVD-ROM GENERATOR");
            image.Put(sector(sequence + 1) + 16, kit::FixtureBytes().U32LE(1).U16LE(1).U16LE(0).U8(0).Raw("+NSR02").Bytes());
            image.Put(sector(sequence + 1) + 184, kit::FixtureBytes().U32LE(1).U32LE(ps).U32LE(partitionLength).Bytes());
            image.Put(sector(sequence + 2) + 16, kit::FixtureBytes().U32LE(2).Bytes());
            image.Put(sector(sequence + 2) + 212, kit::FixtureBytes().U32LE(2048).Bytes());
            image.Put(sector(sequence + 2) + 248, kit::FixtureBytes().U32LE(2048).U32LE(0).U16LE(0).Bytes());
            image.Put(sector(sequence + 2) + 264, kit::FixtureBytes().U32LE(6).U32LE(1).Bytes());
            image.Put(sector(sequence + 2) + 432, kit::FixtureBytes().U32LE(2048).U32LE(64).Bytes());
            image.Put(sector(sequence + 2) + 440, kit::FixtureBytes().U8(1).U8(6).U16LE(1).U16LE(0).Bytes());
            image.Seal(sequence, {1, kUdfVersion, sequence}, 512);
            image.Seal(sequence + 1, {5, kUdfVersion, sequence + 1}, 512);
            image.Seal(sequence + 2, {6, kUdfVersion, sequence + 2}, 446);
            image.Seal(sequence + 3, {8, kUdfVersion, sequence + 3}, 512);
        }
        image.Seal(64, {9, kUdfVersion, 64}, 512);
        image.WriteUdfAnchor(256, kUdfVersion);
        image.WriteUdfAnchor(totalSectors - 1, kUdfVersion);
        // File set descriptor: the OSTA character set at +48, the root's entry at +400.
        {
            kit::FixtureBytes f;
            f.At(48).U8(0).Raw("OSTA Compressed Unicode");
            f.At(400).U32LE(2048).U32LE(place[0].block).U16LE(0);
            image.PutSector(ps, f.Bytes());
            image.Seal(ps, {256, kUdfVersion, 0}, 512);
            image.Seal(ps + 1, {8, kUdfVersion, 1}, 512);
        }
        auto entry = [&](std::uint32_t block, bool folder, std::uint64_t length, std::uint32_t dataBlock) {
            kit::FixtureBytes e;
            e.At(16).U32LE(0).U16LE(4).U16LE(0).U16LE(1).U8(0).U8(folder ? 4 : 5).Zeros(6).U16LE(0);
            e.At(48).U16LE(1);
            e.At(56).U32LE(static_cast<std::uint32_t>(length)).U32LE(0);
            e.U32LE(static_cast<std::uint32_t>((length + kSector - 1) / kSector)).U32LE(0);
            e.At(128).U8(0).Raw("DVD-ROM GENERATOR");
            e.At(168).U32LE(132).U32LE(8);
            e.At(288).Raw(std::string("\0\0\0\0\2\1\0\0\0\0\0\0\x49\5\0\0", 16));
            e.At(308).U32LE(static_cast<std::uint32_t>(length)).U32LE(dataBlock);
            std::string bytesOfEntry = e.Bytes();
            bytesOfEntry.resize(316, '\0');
            kit::SealUdfTag(bytesOfEntry, 0, {261, kUdfVersion, block}, 316);
            image.PutSector(ps + block, bytesOfEntry);
        };
        for (std::size_t folder : order) {
            const kit::IsoFolder& f = tree[folder];
            const kit::UdfTag tag{257, kUdfVersion, place[folder].fidBlock};
            std::string fids = kit::UdfFileIdentifier(0x0A, "", place[f.parent].block, 0, tag);
            for (std::size_t child : f.folders)
                fids += kit::UdfFileIdentifier(0x02, tree[child].name, place[child].block, 0, tag);
            for (std::size_t file : f.files) {
                std::string name = files[file].path.substr(files[file].path.rfind('\\') + 1);
                if (files[file].path.rfind('\\') == std::string::npos)
                    name = files[file].path;
                if (name.size() > 2 && name[name.size() - 2] == ';')
                    name.resize(name.size() - 2);
                fids += kit::UdfFileIdentifier(0x00, name, fileBlock[file], 0, tag);
            }
            image.PutSector(ps + place[folder].fidBlock, fids);
            entry(place[folder].block, true, fids.size(), place[folder].fidBlock);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            entry(fileBlock[i], false, files[i].data.size(), fileExtent[i] - ps);
            layout.udfEntrySector[files[i].path] = ps + fileBlock[i];
        }
    }
    if (layoutOut)
        *layoutOut = layout;
    return image.Bytes();
}

} // namespace fixture
