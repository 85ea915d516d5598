// The System Use area of an ISO 9660 directory record, read as SUSP entries
// (Rock Ridge and the like): the continuation areas its CE entries point at
// (sectors outside the directory that the image head must keep, or readers
// find another file's bytes there) and the name its NM entries give.
//
// Entry: 2 bytes signature, u8 length, u8 version, data.
//   SP (the root's own record only): BE EF, u8 bytes to skip in every area
//   CE: u32 block, u32 offset, u32 length (each both-endian, from +4)
//   NM: u8 flags (bit 0: continued in the next NM), name bytes
//   ST: the area ends here
// A tree uses SUSP only when its root's own record opens with SP.
#pragma once

#include "IsoLayout.h"

#include "InputFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::disc {

// The System Use area of a record: the bytes after its name and pad byte.
std::string_view SystemUseArea(std::string_view record);

// The bytes to skip in every area when the area (of the root's own record)
// opens with SP; nothing when the tree uses no SUSP.
std::optional<std::size_t> SuspSkip(std::string_view rootArea);

struct SystemUse {
    std::vector<SectorRange> continuations;
    std::string alternateName;  // NM, empty when none
};

// base: byte offset of the volume's sector 0. Continuation areas are followed
// (a bounded number); one outside the image or past its sector is damage.
SystemUse ReadSystemUse(InputFile& image, std::uint64_t base, std::string_view area, std::size_t skip);

} // namespace kelvo::disc
