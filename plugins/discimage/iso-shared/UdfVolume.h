// The UDF file system of a bridge disc, read from its anchor at sector 256:
// the volume descriptor sequence (partition and logical volume), the file set
// descriptor, then every (extended) file entry below the root directory.
// Logical blocks are mapped through the volume's partition maps: physical
// partitions, and the metadata partition of UDF 2.50 (UdfPartitionMaps.h).
//
// The listing takes from it where UDF's own structures lie (descriptors, the
// partition's space tables, file entries and their attribute and stream
// ICBs, directories: the image head must keep them); the shrinker takes every file's entry and extents, so a
// moved file is moved in the UDF tree as in the ISO 9660 trees. A volume
// built on another partition map (virtual, sparable) is reported in
// `unsupported` and left to the caller to refuse.
//
// File entry (tag 261) / extended file entry (tag 266):
//   +16 ICB tag: +27 file type (4 directory), +34 u16 flags (bits 0-2: the
//       form of the allocation descriptors: 0 short, 1 long, 3 data inside)
//   +112 (+136 extended) extended-attribute ICB, +152 extended: stream directory ICB
//   +56 u64 information length   +64 (+72 extended) u64 logical blocks recorded
//   +168/+172 (+208/+212 extended) u32 extended-attribute and descriptor lengths
//   +176 (+216 extended) extended attributes, then the allocation descriptors
// Short descriptor: u32 length (top two bits: extent type), u32 block.
// Long descriptor: u32 length, u32 block, u16 partition reference, 6 bytes.
#pragma once

#include "IsoLayout.h"

#include "InputFile.h"

#include <string>
#include <vector>

namespace kelvo::disc::udf {

struct Extent {
    std::uint64_t sector = 0;  // absolute, in the file's sectors from the volume's base
    std::uint32_t length = 0;  // bytes
};

struct FileEntry {
    std::uint64_t position = 0;        // byte offset of the entry in the file
    std::uint64_t mirrorPosition = 0;  // of its copy in a metadata mirror of its own, or 0
    std::uint32_t block = 0;           // its logical block (its tag location)
    std::uint32_t partitionStart = 0;  // sector its data descriptors count from
    // The data lies in one physical partition, so new extents can be written
    // as blocks counted from partitionStart.
    bool relocatable = true;
    std::vector<Extent> extents;       // the recorded extents, in order
    // Its paths ("DATA/B.DAT", NameKey keys): more than one when several
    // directories name the same entry.
    std::vector<std::string> paths;
};

struct Partition {
    std::uint16_t number = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::vector<std::uint64_t> descriptors;  // byte offsets of its descriptors (main and reserve sequence)
};

struct Volume {
    bool present = false;          // the recognition sequence names NSR02 or NSR03
    std::string unsupported;       // why the volume cannot be followed, when it cannot
    std::vector<Partition> partitions;
    std::vector<SectorRange> structures;
    std::vector<FileEntry> files;  // entries of everything that is not a directory
};

// base: byte offset of the volume's sector 0 in the file.
Volume ReadVolume(InputFile& image, std::uint64_t base);

// Where an entry's allocation descriptors begin and how long they are, read
// from the entry's own fields (the entry's bytes from its tag).
struct EntryLayout {
    bool extended = false;
    unsigned form = 0;                 // 0 short, 1 long, 3 data inside the entry
    std::size_t descriptorsAt = 0;
    std::size_t descriptorsLength = 0;
    std::size_t End() const { return descriptorsAt + descriptorsLength; }
    bool LongDescriptors() const { return form == 1; }
    bool DataInside() const { return form == 3; }
};
// False when the bytes are no (extended) file entry, its descriptors do not
// fit its sector or their form is none of the three above.
[[nodiscard]] bool ReadEntryLayout(const std::string& entry, EntryLayout& layout);

} // namespace kelvo::disc::udf
