// VBG music bank (PS2 *.VBG): a header, a table of 16-byte records placed on
// a sector of its own, then the music. Little-endian:
//
//   +0                  "VBG "
//   +4                  u32 H; the music's starts count from H / 16
//   +8                  u32 entry count N
//   +12                 u32 sector of the table T
//   +2048T + 16i        record i: u32 (kept), u32 start sector from H / 16,
//                       u32 size in sectors, u32 size in bytes
//
// The header and the table must lie before the first entry: Rebuild File
// keeps only those bytes, and REBUILDLBA patches them there.
#include "ExtractContext.h"
#include "HeadBeforeEntries.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kBaseField = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableSectorField = 12;
constexpr std::uint64_t kHeaderSize = 16;
constexpr std::uint32_t kSector = 2048;
constexpr std::uint32_t kBaseDivisor = 16;

// The listing reads the start and the byte size; the sector count is only
// written, kept in step with the byte size.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba,
     .offset = 4,
     .unit = kSector,
     .fit = kelvo::Fit::WholeUnits,
     .base = {.field = kBaseField, .divisor = kBaseDivisor}},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
    {.value = kelvo::ListValue::FileSize,
     .offset = 8,
     .unit = kSector,
     .fit = kelvo::Fit::RoundUp,
     .use = kelvo::FieldUse::WriteOnly},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields, .lbaPos = 4};

void ListMusic(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bank = context.Input();
    const std::uint32_t count = bank.U32LE(kCountField);
    const std::uint64_t table = std::uint64_t{bank.U32LE(kTableSectorField)} * kSector;
    bank.CheckTable(table, count, kRecord.size, "the music table");

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(bank, table + std::uint64_t{kRecord.size} * i, kRecord, i);
        entry.fileName = kelvo::FormatEntryName("file%04u.vag", i);
        context.Entries().Add(std::move(entry));
    }
    kelvo::RequireHeadBeforeEntries(context, std::max(kHeaderSize, table + std::uint64_t{kRecord.size} * count),
                                    "the header and the music table");
}

constexpr kelvo::PluginDescriptor kBgmVbg = {
    .displayName = "PS2 BGM *.VBG",
    .bigFileFilter = KELVO_FILTER("VBG File(*.VBG)", "*.VBG"),
    .trailer = {.headerTag = "VAG Header"},
    .extract = ListMusic,
    .magic = {.bytes = "VBG "},
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kBgmVbg)
