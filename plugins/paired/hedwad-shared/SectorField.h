// Start fields that count 2048-byte sectors, shared by the HED tables and the
// HDP tables that point into the same data files.
#pragma once

#include "RecordLayout.h"
#include "StepConstants.h"

#include <cstdint>

namespace kelvo::hedwad {

// Sectors from 0x100000 on (2 GiB and beyond) are stored with 0xE00000 added.
constexpr std::uint32_t RaisedHighSector(std::uint32_t sector)
{
    return sector >= 0x100000 ? sector + 0xE00000 : sector;
}

// A start in sectors, width bytes at the record's first byte (a 3-byte field
// leaves the fourth byte as the table holds it). The listing takes the
// sector's low 21 bits, as the games do: the bits a raised high sector adds
// never reach the start. A start off a sector boundary has no sector to store
// and is refused rather than pointing at other data.
constexpr RecordField SectorStart(int width, bool raiseHighSectors)
{
    return {.value = ListValue::StartLba,
            .offset = 0,
            .width = width,
            .unit = kSectorSize,
            .fit = Fit::WholeUnits,
            .listedBits = 0x1FFFFF,
            .encode = raiseHighSectors ? RaisedHighSector : nullptr};
}

// The entry's size as a u32 behind the start.
inline constexpr RecordField kSizeAfterStart = {.value = ListValue::FileSize, .offset = 4};

// The records the games use: a start in sectors of three or four bytes (high
// sectors raised or not), then the size.
inline constexpr RecordField kThreeByteSectorFields[] = {SectorStart(3, false), kSizeAfterStart};
inline constexpr RecordField kRaisedThreeByteSectorFields[] = {SectorStart(3, true), kSizeAfterStart};
inline constexpr RecordField kFourByteSectorFields[] = {SectorStart(4, false), kSizeAfterStart};

} // namespace kelvo::hedwad
