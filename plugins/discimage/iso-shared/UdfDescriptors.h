// UDF (ECMA-167) descriptor tags: every descriptor begins with a 16-byte tag
//
//   +0 u16 tag identifier   +2 u16 descriptor version   +4 u8 tag checksum
//   +6 u16 serial number    +8 u16 descriptor CRC        +10 u16 CRC length
//   +12 u32 tag location (the descriptor's own logical sector)
//
// The checksum is the sum of tag bytes 0-3 and 5-15 modulo 256; the CRC
// (CRC-ITU-T, polynomial 0x1021, initial 0) covers the CRC-length bytes after
// the tag. A rewritten descriptor gets both again, or readers refuse it.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::disc::udf {

constexpr std::uint16_t kAnchorTag = 2;
constexpr std::uint16_t kPartitionTag = 5;
constexpr std::uint16_t kLogicalVolumeTag = 6;
constexpr std::uint16_t kTerminatingTag = 8;
constexpr std::uint16_t kFileSetTag = 256;
constexpr std::uint16_t kFileIdentifierTag = 257;
constexpr std::uint16_t kFileEntryTag = 261;
constexpr std::uint16_t kExtendedFileEntryTag = 266;

constexpr std::size_t kTagSize = 16;
constexpr std::uint32_t kAnchorSector = 256;

std::uint16_t TagIdentifier(const std::string& bytes, std::size_t at = 0);
// The identifier and a checksum that adds up: a descriptor, not stray bytes.
[[nodiscard]] bool IsDescriptor(const std::string& bytes, std::size_t at, std::uint16_t identifier);

// Sets the tag location, the CRC over the descriptor's body (descriptorLength
// bytes in all, tag included) and then the checksum.
void SealDescriptor(std::string& bytes, std::size_t descriptorLength, std::uint32_t tagLocation);

} // namespace kelvo::disc::udf
