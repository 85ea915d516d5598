// The layout of one table record, declared once per format: which list value
// each field holds, where, how wide, in which byte order and unit, and how a
// new value is stored. EXTRACTLBA reads a record through it and REBUILDLBA
// writes the relink list's values back through the same declaration, so the
// two never disagree about a field (RecordAccess.h).
//
//   constexpr kelvo::RecordField kFields[] = {
//       {.value = kelvo::ListValue::StartLba, .offset = 0, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
//       {.value = kelvo::ListValue::FileSize, .offset = 4},
//   };
//   constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kFields};
#pragma once

#include "ByteOrder.h"

#include <bit>
#include <cstdint>
#include <span>

namespace kelvo {

// The list columns a field can hold.
enum class ListValue { StartLba, FileSize, FileId, HashString };

// How a new value becomes a number of units.
enum class Fit {
    RoundUp,     // sizes: a partial unit counts whole
    WholeUnits,  // starts: a value off a unit boundary has no number to store and is refused
};

// Where a start stored relative to a data area counts from: a header word of
// the file the record is read from or written to (the rebuilt file's own
// header on rebuild), or, where several words make it, a function of the
// header's first bytes.
struct DataBase {
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t field = kNone;              // a u32 little-endian word
    std::uint32_t divisor = 1;                // the word holds the base times this
    std::uint64_t (*fromHeader)(std::span<const unsigned char> header) = nullptr;
    std::uint32_t headerLength = 0;           // bytes fromHeader reads

    constexpr bool Declared() const { return field != kNone || fromHeader != nullptr; }
};

// Which steps a field takes part in.
enum class FieldUse {
    ListAndWrite,
    ListOnly,   // a mark the rebuild leaves as it is
    WriteOnly,  // a second copy of a value the listing takes from another field
};

struct RecordField {
    ListValue value = ListValue::StartLba;
    std::uint32_t offset = 0;                 // from the record's first byte
    int width = 4;                            // bytes: 1 to 4
    std::endian order = std::endian::little;
    std::uint32_t unit = 1;                   // bytes one stored unit counts (sectors: 2048)
    Fit fit = Fit::RoundUp;
    // Bits of the stored word that are not the value (flags, another field's
    // bits): kept as the table holds them when a new value is written.
    std::uint32_t keptBits = 0;
    // Bits the listing reads as the value; 0 means every bit but keptBits.
    std::uint32_t listedBits = 0;
    // A game's own twist on the stored number, applied after the unit (see
    // the HED family's raised high sectors).
    std::uint32_t (*encode)(std::uint32_t units) = nullptr;
    // A start stored relative to a data area: the base is added on reading
    // and taken off on writing, where a start before it is refused (Code 408).
    DataBase base = {};
    FieldUse use = FieldUse::ListAndWrite;

    constexpr std::uint32_t ValueBits() const
    {
        return static_cast<std::uint32_t>(LargestUnsigned(width)) & ~keptBits;
    }
    constexpr std::uint32_t ListedBits() const { return listedBits != 0 ? listedBits : ValueBits(); }
};

struct RecordLayout {
    std::uint32_t size = 0;                   // bytes from one record to the next (0: records found by a scan)
    std::span<const RecordField> fields;
    std::uint32_t lbaPos = 0;                 // where the list's LbaPos points, from the record's first byte
};

// The most common record: u32 start and u32 size in bytes, LbaPos on the start.
inline constexpr RecordField kStartAndSizeFields[] = {
    {.value = ListValue::StartLba, .offset = 0},
    {.value = ListValue::FileSize, .offset = 4},
};

} // namespace kelvo
