// Disc images made in code: the ISO 9660 and UDF pieces that the PS2 and PS3
// disc fixtures share, written from the standards rather than taken from the
// plug-ins' own code. Sectors are 2048 bytes; the image grows with zeros
// wherever something is put past its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

constexpr std::uint32_t kIsoSector = 2048;

// A 32-bit number in both byte orders, as ISO 9660 fields hold them.
std::string Both32(std::uint32_t value);

// An ISO 9660 directory record of one extent, padded to an even length.
std::string IsoDirectoryRecord(std::uint32_t extent, std::uint32_t size, std::uint8_t flags, const std::string& id);

// The folders of '\'-separated file paths ("DATA\\SUB\\A.BIN"), in path-table
// order: breadth first by parent, in the order the paths name them.
struct IsoFolder {
    std::string path;          // "" the root, else "A\\B"
    std::string name;          // the last component
    std::size_t parent = 0;    // index; the root is its own
    std::vector<std::size_t> folders, files;  // indices of its folders and of its files in the given paths
};

class IsoFolderTree {
public:
    explicit IsoFolderTree(const std::vector<std::string>& filePaths);

    std::size_t Count() const { return m_folders.size(); }
    const IsoFolder& operator[](std::size_t folder) const { return m_folders[folder]; }
    const std::vector<std::size_t>& Order() const { return m_order; }
    // The folder's number in the path tables (the root is 1).
    std::uint16_t Number(std::size_t folder) const { return m_number[folder]; }

private:
    std::size_t FolderOf(const std::string& path);

    std::vector<IsoFolder> m_folders;
    std::vector<std::size_t> m_order;
    std::vector<std::uint16_t> m_number;
};

// The tree of a fixture's files, each with its path.
template <class File>
IsoFolderTree FolderTreeOf(const std::vector<File>& files)
{
    std::vector<std::string> paths;
    for (const File& file : files)
        paths.push_back(file.path);
    return IsoFolderTree(paths);
}

// The type-L and type-M path tables of a tree, given each folder's identifier and extent.
struct IsoPathTables {
    std::string typeL, typeM;
};
// The root's identifier is one NUL whatever idOf says.
IsoPathTables MakePathTables(const IsoFolderTree& tree, const std::function<std::string(std::size_t)>& idOf,
                             const std::function<std::uint32_t(std::size_t)>& extentOf);

// What a primary (type 1) or Joliet (type 2) volume descriptor says.
struct IsoVolumeFields {
    std::uint8_t type = 1;
    std::string systemId, volumeId;  // 32 bytes each, already padded
    std::string escapes;             // at +88: "%/E" for Joliet
    std::uint32_t totalSectors = 0;
    IsoPathTables tables;
    std::uint32_t typeLSector = 0, typeMSector = 0;
    std::string rootRecord;
};

// UDF descriptors: tag identifier, tag version, location (the descriptor's own block).
struct UdfTag {
    std::uint16_t identifier = 0;
    std::uint16_t version = 2;
    std::uint32_t location = 0;
};

// Seals a UDF descriptor at `at`: its tag with the CRC over length - 16 bytes of body and the checksum.
void SealUdfTag(std::string& bytes, std::size_t at, const UdfTag& tag, std::size_t length);
// The CRC and checksum of the sealed descriptor at `at` again, after bytes of its body were patched.
void ResealUdfTag(std::string& bytes, std::size_t at);

// A sealed file identifier descriptor padded to four bytes: characteristics, the name
// (none for the parent), and the entry it points at (its block and partition).
std::string UdfFileIdentifier(std::uint8_t characteristics, const std::string& name, std::uint32_t block,
                              std::uint16_t partition, const UdfTag& tag);

class IsoImageWriter {
public:
    explicit IsoImageWriter(std::size_t sectors) : m_bytes(sectors * kIsoSector, '\0') {}

    void Put(std::size_t at, const std::string& bytes);
    void PutSector(std::uint32_t sector, const std::string& bytes) { Put(std::size_t(sector) * kIsoSector, bytes); }
    void Seal(std::uint32_t sector, const UdfTag& tag, std::size_t length);

    void WriteVolumeDescriptor(std::uint32_t sector, const IsoVolumeFields& fields);
    void WriteTerminator(std::uint32_t sector);
    // BEA01, the given NSR identifier and TEA01 in three sectors from `first`.
    void WriteUdfRecognition(std::uint32_t first, const std::string& nsr);
    // The anchor at `sector`, pointing at the sequences in 32 and 48.
    void WriteUdfAnchor(std::uint32_t sector, std::uint16_t version);

    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace kit
