// The fixed places of ISO 9660 that every disc-image plug-in reads: sectors,
// the fields of a volume descriptor and of a directory record. Numbers that
// ISO 9660 records in both byte orders are read from their little-endian half.
//
// Volume descriptor (one sector, from sector 16 of the volume):
//   +0 type (0 boot record, 1 primary, 2 supplementary/Joliet, 255 terminator), +1 "CD001"
//   +80 u32 volume space size (sectors; big-endian copy at +84)
//   +132 u32 path table size in bytes     +140 u32 type-L path table sector
//   +144 u32 optional type-L path table   +148/+152 type-M tables (big-endian)
//   +156 the root directory's record (34 bytes)
//
// Directory record:
//   +0 record length  +1 extended-attribute length  +2 u32 extent (+6 BE)
//   +10 u32 data length (+14 BE)  +18 date  +25 flags  +32 name length N
//   +33 N bytes name
#pragma once

#include "SectorArithmetic.h"
#include "StepConstants.h"

#include <cstdint>

namespace kelvo::disc {

constexpr std::uint32_t kFirstDescriptorSector = 16;

// Volume descriptor fields.
constexpr std::uint64_t kDescriptorType = 0;
constexpr std::uint64_t kVolumeSpaceSize = 80;
constexpr std::uint64_t kPathTableSize = 132;
constexpr std::uint64_t kTypeLPathTable = 140;
constexpr std::uint64_t kOptionalTypeLPathTable = 144;
constexpr std::uint64_t kTypeMPathTable = 148;
constexpr std::uint64_t kOptionalTypeMPathTable = 152;
constexpr std::uint64_t kRootDirectoryRecord = 156;

constexpr std::uint8_t kBootRecordDescriptor = 0;
constexpr std::uint8_t kPrimaryDescriptor = 1;
constexpr std::uint8_t kSupplementaryDescriptor = 2;
constexpr std::uint8_t kTerminatorDescriptor = 255;

// Directory record fields.
constexpr std::uint64_t kRecordLength = 0;
constexpr std::uint64_t kRecordExtent = 2;        // the 16 bytes a relink patches start here
constexpr std::uint64_t kRecordDataLength = 10;
constexpr std::uint64_t kRecordFlags = 25;
constexpr std::uint64_t kRecordNameLength = 32;
constexpr std::uint64_t kRecordName = 33;
constexpr std::uint64_t kRecordExtentFieldBytes = 16;  // extent LE, BE, data length LE, BE

constexpr std::uint8_t kDirectoryFlag = 0x02;

// A run of sectors the image's own structures occupy.
struct SectorRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t End() const { return first + count; }
};

} // namespace kelvo::disc
