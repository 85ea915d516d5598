// Byte counts measured in 2048-byte sectors.
#pragma once

#include "Padding.h"
#include "StepConstants.h"

#include <cstdint>

namespace kelvo {

// Sectors that hold bytes, rounded up so a last partial sector is kept.
constexpr std::uint64_t SectorsFor(std::uint64_t bytes)
{
    return RoundUpTo(bytes, kSectorSize) / kSectorSize;
}

} // namespace kelvo

// Bytes to add to reach the next multiple of 2048.
std::uint32_t GetSectorPadding(std::uint32_t byteCount);

// Number of 2048-byte sectors that hold byteCount bytes (rounded up, never wraps).
std::uint32_t GetSectorCount(std::uint32_t byteCount);
