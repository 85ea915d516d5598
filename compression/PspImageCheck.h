// Whether an ISO is a PSP disc image: the Application Identifier of its
// Primary Volume Descriptor (sector 16, byte 574) begins "PSP".
#pragma once

#include "BinaryFile.h"

#include <cstdint>

constexpr std::uint64_t kPspIdOffset = 16 * 2048 + 574;

// False also for a file too short to hold the identifier.
[[nodiscard]] bool IsPspImage(const BinaryFile& iso);
