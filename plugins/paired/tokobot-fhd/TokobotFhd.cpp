// Tokobot (PSP): the BIN file holds only entry data; its directory is the FHD
// file, parallel tables with one slot per entry. Slots need not be in offset
// order and are listed by start.
//
//   +0    00 "DHF"
//   +12   u32 N: slots
//   +16   u32 Z: size table, N u32 (bytes)
//   +20   u32 (not used)
//   +24   u32 U: second size table, N u32 (twice the size)
//   +28   u32 Q: name table, N pairs of u32 file offsets: the first part of
//              the name (its string begins 2 bytes on) and the second part
//   +32   u32 P: sector table, N u32 (2048-byte sectors; FFFFFFFF: no data)  <- LbaPos
//
// The rebuild writes the sector, the size and the doubled size of the slot
// that LbaPos names.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::uint64_t kSlotCountField = 12;
constexpr std::uint64_t kSizeTableField = 16;
constexpr std::uint64_t kDoubleSizeTableField = 24;
constexpr std::uint64_t kNameTableField = 28;
constexpr std::uint64_t kSectorTableField = 32;
constexpr std::uint32_t kNoData = 0xFFFFFFFF;
constexpr std::uint64_t kFirstPartSkip = 2;

constexpr kelvo::RecordField kSectorFields[] = {
    {.value = kelvo::ListValue::StartLba, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
};
constexpr kelvo::RecordLayout kSectorSlot = {.size = 4, .fields = kSectorFields};
constexpr kelvo::RecordField kSizeFields[] = {
    {.value = kelvo::ListValue::FileSize},
};
constexpr kelvo::RecordLayout kSizeSlot = {.size = 4, .fields = kSizeFields};

struct Tables {
    std::uint32_t slots = 0;
    std::uint32_t sizes = 0, doubleSizes = 0, names = 0, sectors = 0;
};

template <typename ReadU32>
Tables ReadTables(ReadU32 read)
{
    return {read(kSlotCountField), read(kSizeTableField), read(kDoubleSizeTableField), read(kNameTableField),
            read(kSectorTableField)};
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& fhd = context.Input();
    const Tables t = ReadTables([&](std::uint64_t at) { return fhd.U32LE(at); });
    fhd.CheckTable(t.sectors, t.slots, 4, "the sector table");
    fhd.CheckTable(t.sizes, t.slots, 4, "the size table");
    fhd.CheckTable(t.doubleSizes, t.slots, 4, "the second size table");
    fhd.CheckTable(t.names, t.slots, 8, "the name table");

    for (std::uint32_t i = 0; i < t.slots; ++i) {
        const std::uint64_t slot = t.sectors + 4ull * i;
        if (fhd.U32LE(slot) == kNoData)
            continue;
        LbaListEntry entry = kelvo::ReadRecord(fhd, slot, kSectorSlot, i);
        entry.fileSize = kelvo::ReadRecord(fhd, t.sizes + 4ull * i, kSizeSlot, i).fileSize;
        const std::uint64_t pair = t.names + 8ull * i;
        entry.fileName = fhd.String(fhd.U32LE(pair) + kFirstPartSkip) + fhd.String(fhd.U32LE(pair + 4));
        if (entry.fileName.size() > kelvo::kMaxNameLength)
            kelvo::FailDamaged(fhd.Path(), "the name of slot " + std::to_string(i) + " is longer than a list line holds");
        std::replace(entry.fileName.begin(), entry.fileName.end(), '/', '\\');
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

// The line's values at the same slot of another table.
kelvo::RelinkLine AtSlotOf(const kelvo::RebuildContext& context, const kelvo::RelinkLine& line, std::uint64_t table,
                           std::uint64_t slotOffset)
{
    if (table + slotOffset > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 402p - Error!!! the slot of line %ld of %s lies beyond the 4 GiB a list can address in %s",
                    line.number, context.Paths().relinkList.c_str(), context.Paths().newPatched.c_str());
    kelvo::RelinkLine moved = line;
    moved.values.lbaPos = static_cast<std::uint32_t>(table + slotOffset);
    return moved;
}

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const Tables t = ReadTables([&](std::uint64_t at) { return context.TargetU32LE(at); });
    const std::uint64_t slotOffset = std::uint64_t{line.values.lbaPos} - t.sectors;
    if (line.values.lbaPos < t.sectors || slotOffset % 4 != 0 || slotOffset / 4 >= t.slots)
        kelvo::Fail("Code 402p - Error!!! the position %08X of line %ld of %s is no slot of the sector table in %s",
                    line.values.lbaPos, line.number, context.Paths().relinkList.c_str(),
                    context.Paths().newPatched.c_str());
    kelvo::WriteRecord(context, line, kSectorSlot);
    kelvo::WriteRecord(context, AtSlotOf(context, line, t.sizes, slotOffset), kSizeSlot);

    const std::uint64_t doubled = 2ull * line.values.fileSize;
    if (doubled > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! the size %u of line %ld of %s, doubled, does not fit its 32-bit field in %s",
                    line.values.fileSize, line.number, context.Paths().relinkList.c_str(),
                    context.Paths().newPatched.c_str());
    unsigned char bytes[4];
    kelvo::StoreUnsigned(bytes, 4, std::endian::little, doubled);
    context.Write(line, t.doubleSizes + slotOffset, bytes, sizeof bytes);
}

constexpr kelvo::PluginDescriptor kTokobotFhd = {
    .displayName = "psp Tokobot Project|Zero3 *.fhd|*.bin",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .tableFileFilter = KELVO_FILTER("FHD File(*.FHD)", "*.FHD"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "DHF Header", .bigFileExtension = ".bin", .tableFileExtension = ".fhd"},
    .extract = ListEntries,
    .magic = {.bytes = std::string_view("\0DHF", 4)},
    .record = kSectorSlot,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kTokobotFhd)
