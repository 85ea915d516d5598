// PS3 disc images made in code: an ISO 9660 volume with a Joliet tree and a
// UDF 2.50 bridge whose file entries (descriptor version 3, or 2 for "Nero")
// lie in a metadata partition, as on BD discs. Files may be recorded in
// several extents (flags 0x80 on every one but the last).
//
// Layout (sectors): 1 "PlayStation3" at +4; 16 primary, 17 Joliet, 18
// terminator; 19-21 BEA01/NSR03/TEA01; 32-35 and 48-51 the UDF descriptor
// sequences (primary, partition, logical volume with a physical and a
// metadata partition map, terminator); 64 integrity; 256 anchor. Then the
// primary and Joliet path tables (L and M) and directories, one sector each,
// and the physical partition: block 0 the metadata file's entry, blocks from
// 1 the metadata (file set descriptor, then per folder its identifiers and
// its entry, then the files' entries), then the mirror file's entry and,
// when asked for, the mirror's own copy of the metadata; last the files'
// data, each extent from a sector of its own.
#pragma once

#include "FixtureBytes.h"
#include "IsoImageWriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ps3fixture {

struct Ps3File {
    std::string path;                // folders separated by '\', e.g. "USRDIR\\EBOOT.BIN"
    std::vector<std::string> parts;  // the data of each extent (one for most files)
    std::uint8_t flags = 0;          // added to every record (0x01 hidden)
};

struct Ps3Options {
    bool playStation3 = true;          // "PlayStation3" in sector 1
    std::string implementation = "SCEI";  // at 65926; "Nero" means file entries of version 2
    bool mirrorCopy = false;           // the metadata mirror keeps a copy of its own
    std::uint32_t firstDataSector = 0; // when not 0, file data starts there
};

struct Ps3Layout {
    std::map<std::string, std::vector<std::uint32_t>> extent;         // by path, per part
    std::map<std::string, std::vector<std::uint32_t>> jolietRecord;   // by path, per part: record offsets
    std::map<std::string, std::vector<std::uint32_t>> primaryRecord;  // by path, per part
    std::map<std::string, std::uint32_t> entrySector;                 // by path: the UDF file entry
    std::map<std::string, std::uint32_t> mirrorEntrySector;           // by path, with a mirror copy
    std::map<std::string, std::uint32_t> jolietDirectory;             // by folder ("" root): extent
    std::uint32_t partitionStart = 0;
    std::uint32_t metadataStart = 0;  // sector of metadata block 0
    std::uint32_t lastFileEntry = 0;  // sector of the last file's entry
    std::uint32_t headerSectors = 0;  // after the last structure before the files
    std::uint32_t totalSectors = 0;
};

namespace detail {

constexpr std::uint32_t kSector = kit::kIsoSector;

inline std::string Ucs2(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += std::string(1, '\0') + c;
    return out;
}

// What the builder adds to each folder of the tree.
struct FolderPlace {
    std::uint32_t primary = 0, joliet = 0;  // directory extents
    std::uint32_t fidBlock = 0, entryBlock = 0;
};

} // namespace detail

inline std::string MakePs3DiscImage(const std::vector<Ps3File>& files, const Ps3Options& options,
                                    Ps3Layout* layoutOut = nullptr)
{
    using namespace detail;
    using kit::IsoDirectoryRecord;
    Ps3Layout layout;
    const std::uint16_t version = options.implementation == "Nero" ? 2 : 3;

    const kit::IsoFolderTree tree = kit::FolderTreeOf(files);
    std::vector<FolderPlace> place(tree.Count());
    const auto& order = tree.Order();
    auto nameOf = [&](std::size_t file) {
        const std::string& path = files[file].path;
        const std::size_t cut = path.rfind('\\');
        return cut == std::string::npos ? path : path.substr(cut + 1);
    };

    // Sectors: path tables, directories, partition.
    std::uint32_t next = 257;
    const std::uint32_t primaryL = next++, primaryM = next++, jolietL = next++, jolietM = next++;
    for (std::size_t folder : order)
        place[folder].primary = next++;
    for (std::size_t folder : order)
        place[folder].joliet = next++;
    const std::uint32_t partition = next;
    layout.partitionStart = partition;
    // Metadata blocks: 0 file set, then identifiers and entries of the folders, then the files' entries.
    std::uint32_t block = 1;
    for (std::size_t folder : order) {
        place[folder].fidBlock = block++;
        place[folder].entryBlock = block++;
    }
    std::vector<std::uint32_t> fileBlock(files.size());
    for (std::size_t folder : order)
        for (std::size_t file : tree[folder].files)
            fileBlock[file] = block++;
    const std::uint32_t metadataBlocks = block;
    const std::uint32_t mirrorEntry = 1 + metadataBlocks;  // partition block
    const std::uint32_t mirrorData = options.mirrorCopy ? mirrorEntry + 1 : 1;
    layout.metadataStart = partition + 1;
    layout.headerSectors = partition + (options.mirrorCopy ? mirrorData + metadataBlocks : mirrorEntry + 1);
    next = std::max(layout.headerSectors, options.firstDataSector);

    std::vector<std::vector<std::uint32_t>> extents(files.size());
    for (std::size_t folder : order)
        for (std::size_t file : tree[folder].files)
            for (const std::string& part : files[file].parts) {
                extents[file].push_back(next);
                next += static_cast<std::uint32_t>((part.size() + kSector - 1) / kSector);
            }
    const std::uint32_t total = next;
    layout.totalSectors = total;

    kit::IsoImageWriter image(total);
    if (options.playStation3)
        image.Put(kSector + 4, "PlayStation3");

    // Directories of both trees; the records of each part in order.
    for (int joliet = 0; joliet < 2; ++joliet) {
        auto idOf = [&](std::size_t folder) { return joliet ? Ucs2(tree[folder].name) : tree[folder].name; };
        auto dirExtent = [&](std::size_t folder) { return joliet ? place[folder].joliet : place[folder].primary; };
        for (std::size_t folder : order) {
            const kit::IsoFolder& f = tree[folder];
            const std::uint32_t extent = dirExtent(folder);
            std::string records = IsoDirectoryRecord(extent, kSector, 2, std::string(1, '\0')) +
                                  IsoDirectoryRecord(dirExtent(f.parent), kSector, 2, std::string(1, '\1'));
            for (std::size_t child : f.folders)
                records += IsoDirectoryRecord(dirExtent(child), kSector, 2, idOf(child));
            for (std::size_t file : f.files) {
                const std::string name = nameOf(file) + ";1";
                for (std::size_t p = 0; p < files[file].parts.size(); ++p) {
                    const bool last = p + 1 == files[file].parts.size();
                    const std::uint8_t flags = static_cast<std::uint8_t>(files[file].flags | (last ? 0 : 0x80));
                    (joliet ? layout.jolietRecord : layout.primaryRecord)[files[file].path].push_back(
                        extent * kSector + static_cast<std::uint32_t>(records.size()));
                    records += IsoDirectoryRecord(extents[file][p], static_cast<std::uint32_t>(files[file].parts[p].size()),
                                                  flags, joliet ? Ucs2(name) : name);
                }
            }
            image.PutSector(extent, records);
            if (joliet)
                layout.jolietDirectory[f.path] = extent;
        }

        kit::IsoVolumeFields volume;
        volume.type = static_cast<std::uint8_t>(joliet ? 2 : 1);
        volume.systemId =
            std::string(joliet ? Ucs2("PS3VOLUME").substr(0, 32) : "PS3VOLUME").append(32, ' ').substr(0, 32);
        volume.volumeId = std::string(32, ' ');
        volume.escapes = joliet ? "%/E" : "";
        volume.totalSectors = total;
        volume.tables = kit::MakePathTables(tree, idOf, dirExtent);
        volume.typeLSector = joliet ? jolietL : primaryL;
        volume.typeMSector = joliet ? jolietM : primaryM;
        volume.rootRecord = IsoDirectoryRecord(dirExtent(0), kSector, 2, std::string(1, '\0'));
        image.WriteVolumeDescriptor(16 + joliet, volume);
    }
    image.WriteTerminator(18);
    image.WriteUdfRecognition(19, "NSR03");

    // Volume descriptor sequences, integrity, anchor.
    const std::uint32_t partitionLength = total - partition;
    for (std::uint32_t sequence : {32u, 48u}) {
        kit::FixtureBytes pvd, pd, lvd;
        pvd.At(200).U8(0).Raw("OSTA Compressed Unicode");
        pvd.At(388).U8(0).Raw("*" + options.implementation);
        image.PutSector(sequence, pvd.Bytes());
        image.Seal(sequence, {1, version, sequence}, 512);
        pd.At(16).U32LE(1).U16LE(1).U16LE(0).U8(0).Raw("+NSR03");
        pd.At(184).U32LE(1).U32LE(partition).U32LE(partitionLength);
        image.PutSector(sequence + 1, pd.Bytes());
        image.Seal(sequence + 1, {5, version, sequence + 1}, 512);
        lvd.At(16).U32LE(2).At(212).U32LE(2048);
        lvd.At(248).U32LE(2048).U32LE(0).U16LE(1);  // file set: metadata block 0
        lvd.At(264).U32LE(70).U32LE(2);
        lvd.At(432).U32LE(2 * kSector).U32LE(64);
        lvd.At(440).U8(1).U8(6).U16LE(1).U16LE(0);
        lvd.U8(2).U8(64).U16LE(0).U8(0).Raw("*UDF Metadata Partition").PadTo(446 + 36);
        lvd.U16LE(1).U16LE(0).U32LE(0).U32LE(mirrorEntry).U32LE(0xFFFFFFFF).U32LE(32).U16LE(1).U8(0);
        image.PutSector(sequence + 2, lvd.Bytes());
        image.Seal(sequence + 2, {6, version, sequence + 2}, 510);
        image.Seal(sequence + 3, {8, version, sequence + 3}, 512);
    }
    image.Seal(64, {9, version, 64}, 512);
    image.Seal(65, {8, version, 65}, 512);
    image.WriteUdfAnchor(256, version);

    // The metadata: entries and identifiers, written at metadata block b.
    std::string metadata(std::size_t(metadataBlocks) * kSector, '\0');
    auto entry = [&](std::uint32_t at, std::uint8_t type, std::uint64_t length, const std::string& descriptors,
                     bool longForm) {
        kit::FixtureBytes e;
        e.At(16).U32LE(0).U16LE(4).U16LE(0).U16LE(1).U8(0).U8(type).Zeros(6).U16LE(longForm ? 1 : 0);
        e.At(48).U16LE(1);
        e.At(56).U32LE(static_cast<std::uint32_t>(length)).U32LE(static_cast<std::uint32_t>(length >> 32));
        e.U32LE(static_cast<std::uint32_t>((length + kSector - 1) / kSector)).U32LE(0);
        e.At(168).U32LE(0).U32LE(static_cast<std::uint32_t>(descriptors.size())).Raw(descriptors);
        return std::make_pair(at, e.Bytes());
    };
    auto shortAd = [](std::uint32_t length, std::uint32_t b) { return kit::FixtureBytes().U32LE(length).U32LE(b).Bytes(); };
    auto longAd = [](std::uint32_t length, std::uint32_t b, std::uint16_t ref) {
        return kit::FixtureBytes().U32LE(length).U32LE(b).U16LE(ref).Zeros(6).Bytes();
    };
    auto putMetadata = [&](std::pair<std::uint32_t, std::string> e, std::uint16_t tag) {
        std::string sector = e.second;
        kit::SealUdfTag(sector, 0, {tag, version, e.first}, sector.size());
        metadata.replace(std::size_t(e.first) * kSector, sector.size(), sector);
    };
    {
        kit::FixtureBytes fsd;
        fsd.At(400).U32LE(2048).U32LE(place[0].entryBlock).U16LE(1).PadTo(512);
        putMetadata({0, fsd.Bytes()}, 256);
    }
    for (std::size_t folder : order) {
        const kit::IsoFolder& f = tree[folder];
        const kit::UdfTag tag{257, version, place[folder].fidBlock};
        std::string fids = kit::UdfFileIdentifier(0x0A, "", place[f.parent].entryBlock, 1, tag);
        for (std::size_t child : f.folders)
            fids += kit::UdfFileIdentifier(0x02, tree[child].name, place[child].entryBlock, 1, tag);
        for (std::size_t file : f.files)
            fids += kit::UdfFileIdentifier(0x00, nameOf(file), fileBlock[file], 1, tag);
        metadata.replace(std::size_t(place[folder].fidBlock) * kSector, fids.size(), fids);
        putMetadata(entry(place[folder].entryBlock, 4, fids.size(),
                          shortAd(static_cast<std::uint32_t>(fids.size()), place[folder].fidBlock), false),
                    261);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string ads;
        std::uint64_t length = 0;
        for (std::size_t p = 0; p < files[i].parts.size(); ++p) {
            ads += longAd(static_cast<std::uint32_t>(files[i].parts[p].size()), extents[i][p] - partition, 0);
            length += files[i].parts[p].size();
        }
        putMetadata(entry(fileBlock[i], 5, length, ads, true), 261);
        layout.entrySector[files[i].path] = layout.metadataStart + fileBlock[i];
        if (options.mirrorCopy)
            layout.mirrorEntrySector[files[i].path] = partition + mirrorData + fileBlock[i];
        layout.lastFileEntry = std::max(layout.lastFileEntry, layout.metadataStart + fileBlock[i]);
    }
    image.PutSector(layout.metadataStart, metadata);
    if (options.mirrorCopy)
        image.PutSector(partition + mirrorData, metadata);
    auto partitionEntry = [&](std::uint32_t b, std::uint8_t type, std::uint32_t dataBlock) {
        auto e = entry(b, type, std::uint64_t(metadataBlocks) * kSector,
                       shortAd(metadataBlocks * kSector, dataBlock), false);
        kit::SealUdfTag(e.second, 0, {261, version, b}, e.second.size());
        image.PutSector(partition + b, e.second);
    };
    partitionEntry(0, 250, 1);
    partitionEntry(mirrorEntry, 251, mirrorData);

    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t p = 0; p < files[i].parts.size(); ++p)
            image.PutSector(extents[i][p], files[i].parts[p]);
    for (std::size_t i = 0; i < files.size(); ++i)
        layout.extent[files[i].path] = extents[i];
    if (layoutOut)
        *layoutOut = layout;
    return image.Bytes();
}

} // namespace ps3fixture
