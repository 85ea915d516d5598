/*
 * Lays out ISO 9660 and UDF structures as byte strings and puts them into a sector image. A folder
 * tree is built from file paths first; its order and numbers then drive the path tables, which a
 * volume descriptor writes out along with itself. UDF descriptors need their body in place before
 * they are sealed, because the tag holds a CRC of that body and a checksum of the tag.
 */
#include "IsoImageWriter.h"

#include "FixtureBytes.h"

namespace kit {
namespace {

// CRC-16/CCITT (polynomial 0x1021, start 0) as UDF tags carry it.
std::uint16_t Crc16(const std::string& bytes, std::size_t from, std::size_t length)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The cast to unsigned keeps bytes from 0x80 up from spreading ones over the upper half.
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[from + i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

} // namespace

std::string Both32(std::uint32_t value) { return FixtureBytes().U32LE(value).U32BE(value).Bytes(); }

std::string IsoDirectoryRecord(std::uint32_t extent, std::uint32_t size, std::uint8_t flags, const std::string& id)
{
    FixtureBytes r;
    // The fixed part is 33 bytes, so an even identifier needs one pad byte: 7 characters give 40,
    // 8 give 42. The length is stored in one byte and must stay below 256.
    const std::size_t length = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0);
    r.U8(static_cast<std::uint8_t>(length)).U8(0).U32LE(extent).U32BE(extent).U32LE(size).U32BE(size);
    r.Zeros(7).U8(flags).U8(0).U8(0).U16LE(1).U16BE(1);
    r.U8(static_cast<std::uint8_t>(id.size())).Raw(id).PadTo(length);
    return r.Bytes();
}

IsoFolderTree::IsoFolderTree(const std::vector<std::string>& filePaths) : m_folders(1)
{
    // FolderOf creates missing folders as it goes, so the tree is complete only after this loop.
    for (std::size_t i = 0; i < filePaths.size(); ++i)
        m_folders[FolderOf(filePaths[i])].files.push_back(i);
    m_order.push_back(0);
    // The list grows while it is walked, which makes the order breadth first; an index stays valid
    // where an iterator would not.
    for (std::size_t k = 0; k < m_order.size(); ++k)
        for (std::size_t child : m_folders[m_order[k]].folders)
            m_order.push_back(child);
    m_number.resize(m_folders.size());
    // Numbers follow the order in the tables, not the order of creation.
    for (std::size_t k = 0; k < m_order.size(); ++k)
        m_number[m_order[k]] = static_cast<std::uint16_t>(k + 1);
}

std::size_t IsoFolderTree::FolderOf(const std::string& path)
{
    std::size_t current = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('\\', start);
        if (slash == std::string::npos)
            return current;
        const std::string full = path.substr(0, slash);
        // Zero can mean "not found" because it is the root, which the search skips.
        std::size_t found = 0;
        for (std::size_t i = 1; i < m_folders.size(); ++i)
            if (m_folders[i].path == full)
                found = i;
        if (found == 0) {
            // Each prefix becomes a folder: DATA\SUB\A.BIN gives DATA, then DATA\SUB. Links are
            // indices, since push_back may move the folders.
            m_folders.push_back({full, path.substr(start, slash - start), current, {}, {}});
            found = m_folders.size() - 1;
            m_folders[current].folders.push_back(found);
        }
        current = found;
        start = slash + 1;
    }
}

IsoPathTables MakePathTables(const IsoFolderTree& tree, const std::function<std::string(std::size_t)>& idOf,
                             const std::function<std::uint32_t(std::size_t)>& extentOf)
{
    IsoPathTables tables;
    for (std::size_t folder : tree.Order()) {
        const std::string id = folder == 0 ? std::string(1, '\0') : idOf(folder);
        const std::uint32_t extent = extentOf(folder);
        // The root is its own parent, so it gets number 1 here.
        const std::uint16_t parent = tree.Number(tree[folder].parent);
        FixtureBytes l, m;
        l.U8(static_cast<std::uint8_t>(id.size())).U8(0).U32LE(extent).U16LE(parent).Raw(id);
        m.U8(static_cast<std::uint8_t>(id.size())).U8(0).U32BE(extent).U16BE(parent).Raw(id);
        // Table records have an 8-byte head, so an odd identifier needs a pad byte to stay even.
        if (id.size() % 2)
            l.U8(0), m.U8(0);
        tables.typeL += l.Bytes();
        tables.typeM += m.Bytes();
    }
    return tables;
}

void SealUdfTag(std::string& bytes, std::size_t at, const UdfTag& tag, std::size_t length)
{
    FixtureBytes t;
    // Checksum and CRC start as zero and are filled in by ResealUdfTag.
    t.U16LE(tag.identifier).U16LE(tag.version).U8(0).U8(0).U16LE(0);
    t.U16LE(0).U16LE(static_cast<std::uint16_t>(length - 16)).U32LE(tag.location);
    bytes.replace(at, 16, t.Bytes());
    ResealUdfTag(bytes, at);
}

void ResealUdfTag(std::string& bytes, std::size_t at)
{
    // The four bytes at +10 hold the CRC length and half of the location; the mask keeps the
    // length.
    const std::size_t crcLength = LoadU32LE(bytes, at + 10) & 0xFFFF;
    const std::uint16_t crc = Crc16(bytes, at + 16, crcLength);
    bytes[at + 8] = static_cast<char>(crc);
    bytes[at + 9] = static_cast<char>(crc >> 8);
    unsigned sum = 0;
    // The checksum covers the CRC just stored, so it comes second, and it leaves out its own byte
    // at +4.
    for (int i = 0; i < 16; ++i)
        if (i != 4)
            sum += static_cast<unsigned char>(bytes[at + i]);
    bytes[at + 4] = static_cast<char>(sum);
}

std::string UdfFileIdentifier(std::uint8_t characteristics, const std::string& name, std::uint32_t block,
                              std::uint16_t partition, const UdfTag& tag)
{
    // The leading 8 marks 8-bit characters and counts towards the length; an empty name has
    // neither.
    const std::string id = name.empty() ? std::string() : std::string(1, '\x08') + name;
    FixtureBytes b;
    b.Zeros(16).U16LE(1).U8(characteristics).U8(static_cast<std::uint8_t>(id.size()));
    b.U32LE(2048).U32LE(block).U16LE(partition).Zeros(6).U16LE(0).Raw(id);
    std::string bytes = b.Bytes();
    // Taken before padding, so the CRC leaves the pad out: a 6-character name gives 38 + 7 = 45
    // bytes, stored as 48.
    const std::size_t length = bytes.size();
    bytes.resize((length + 3) & ~std::size_t(3), '\0');
    SealUdfTag(bytes, 0, tag, length);
    return bytes;
}

void IsoImageWriter::Put(std::size_t at, const std::string& bytes)
{
    if (at + bytes.size() > m_bytes.size())
        m_bytes.resize(at + bytes.size(), '\0');
    m_bytes.replace(at, bytes.size(), bytes);
}

void IsoImageWriter::Seal(std::uint32_t sector, const UdfTag& tag, std::size_t length)
{
    SealUdfTag(m_bytes, std::size_t(sector) * kIsoSector, tag, length);
}

void IsoImageWriter::WriteVolumeDescriptor(std::uint32_t sector, const IsoVolumeFields& fields)
{
    FixtureBytes d;
    d.U8(fields.type).Raw("CD001").U8(1).U8(0).Raw(fields.systemId).Raw(fields.volumeId);
    d.At(80).U32LE(fields.totalSectors).U32BE(fields.totalSectors);
    if (!fields.escapes.empty())
        d.At(88).Raw(fields.escapes);
    // From here the fields follow without gaps, so the root record lands at 156.
    d.At(120).U16LE(1).U16BE(1).U16LE(1).U16BE(1).U16LE(2048).U16BE(2048);
    const auto tableSize = static_cast<std::uint32_t>(fields.tables.typeL.size());
    d.U32LE(tableSize).U32BE(tableSize);
    d.U32LE(fields.typeLSector).U32LE(0).U32BE(fields.typeMSector).U32BE(0);
    d.Raw(fields.rootRecord);
    d.At(881).U8(1);
    PutSector(sector, d.Bytes());
    PutSector(fields.typeLSector, fields.tables.typeL);
    PutSector(fields.typeMSector, fields.tables.typeM);
}

// The literal is split because C and D would otherwise be read as more hex digits.
void IsoImageWriter::WriteTerminator(std::uint32_t sector) { PutSector(sector, std::string("\xFF" "CD001\x01", 7)); }

void IsoImageWriter::WriteUdfRecognition(std::uint32_t first, const std::string& nsr)
{
    // The explicit length is needed because the text starts with a NUL.
    PutSector(first, std::string("\0BEA01\x01", 7));
    PutSector(first + 1, std::string(1, '\0') + nsr + '\x01');
    PutSector(first + 2, std::string("\0TEA01\x01", 7));
}

void IsoImageWriter::WriteUdfAnchor(std::uint32_t sector, std::uint16_t version)
{
    // Each extent is 32768 bytes, or 16 sectors, so the first ends where the second begins. The
    // body starts after the 16-byte tag and must be there before sealing.
    Put(std::size_t(sector) * kIsoSector + 16, FixtureBytes().U32LE(32768).U32LE(32).U32LE(32768).U32LE(48).Bytes());
    Seal(sector, {2, version, sector}, 512);
}

} // namespace kit
