// BF archives with a BIG or BUG header, an offset table and a name table,
// all little-endian:
//
//   +0    "BIG" or "BUG" (the fourth byte is not read)
//   +4    u32 version: 34 (name records of 84 bytes) or 36 (88 bytes)
//   +8    u32 entry count C
//   +16   u32 scramble marker: the table key in a scrambled archive, else 0
//   +32   u32 slot count S of the offset table; the name table is at 68 + 8S
//   +52   u32 position of the offset table (68 wherever a member relies on it)
//   +68   u32 first entry's position, which is also the table region's end
//
//   offset record i (8 bytes): u32 position P, u32 not read
//   name record i (84 or 88 bytes): u32 data size D, 16 bytes not read,
//                                   the NUL-terminated name at +20
//   entry data at P: u32 copy of D, then D bytes; the entry lists as D + 4
//
// A scrambled archive stores every word of its table region but the first
// XORed with the table key. Its directory travels descrambled in a side
// table beside the archive, at the archive's own offsets, and goes back
// scrambled over the region in NEW-.
//
// Names are listed as "stem-0007.rest": the index goes before the first dot.
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "SideTable.h"

#include <cstdint>
#include <string>

namespace bf {

constexpr std::uint32_t kTableKey = 0x5A17E42C;
constexpr std::uint64_t kFixedOffsetTable = 68;

struct Variant {
    std::uint32_t recordLength;  // 0: from the version word
    bool offsetTableInHeader;    // the offset table's position is the word at 52
};

// The tables' places, read from a header.
struct TableShape {
    std::uint32_t count = 0;
    std::uint64_t offsetTable = 0;
    std::uint64_t nameTable = 0;
    std::uint32_t recordLength = 0;
};

constexpr kelvo::RecordField kOffsetFields[] = {{.value = kelvo::ListValue::StartLba, .offset = 0}};
constexpr kelvo::RecordLayout kOffsetRecord = {.size = 8, .fields = kOffsetFields};

TableShape ReadShape(kelvo::InputFile& header, const Variant& variant);

// Copies the table region descrambled into the side table and opens it.
std::unique_ptr<kelvo::InputFile> DescrambleToSideTable(kelvo::ExtractContext& context,
                                                        const kelvo::SideTableRule& rule);

// Lists the entries: offsets from one file, name records (at nameTable +
// recordLength * i) from another; they are the same file but for the fixed
// layout.
void ListTable(kelvo::ExtractContext& context, kelvo::InputFile& offsets, kelvo::InputFile& names,
               const TableShape& shape);

std::string ListName(const std::string& stored, std::uint32_t index);

// Writes a line's start into the offset record at its LbaPos and its size
// less the size word into the matching name record, with the tables as the
// target's header places them.
void PatchLine(kelvo::RebuildContext& context, const kelvo::RelinkLine& line, const Variant& variant);

template <const Variant& variant>
void PatchLineOf(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    PatchLine(context, line, variant);
}

// The whole side table goes back over the head of NEW-, so it must end
// before the first entry there.
void RequireSideTableInHead(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines);

// Scrambles the patched side table back over NEW- from byte 4.
void Rescramble(kelvo::SideTableWriteBack& writeBack);

// The side table of a scrambled archive, the same for every member.
constexpr kelvo::SideTableRule kScrambledTable = {
    .nameSuffix = ".fat",
    .createCode = "Code 104-",
    .reopenCode = "Code 105-",
    .missingCode = "Code 405 -",
    .newFileCode = "Code 401 -",
    .writeBack = Rescramble,
};

} // namespace bf
