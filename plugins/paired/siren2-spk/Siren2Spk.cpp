// Forbidden Siren 2 (PS2): the data lies in numbered data files (.000, .001,
// ...); the ROM file is the one directory of all of them. The data file
// opened as the big file lists only its own entries.
//
//   +0    "SLPK"
//   +8    u32 record count N (every data file's records together)
//   +12   u32 string base B
//   +32   N records of 16 bytes:
//           +0   u32 entry name, from B
//           +4   u32 name of the data file holding the entry, from B
//           +8   u32 start (bytes, in that data file)   <- LbaPos
//           +12  u32 bits 0-27 size (bytes), bits 28-31 flags (kept)
//
// Every data file's rebuild patches the same NEW- copy of the ROM file.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SharedTableCopy.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kStringBaseField = 12;
constexpr std::uint64_t kFirstRecord = 32;
constexpr std::uint32_t kSizeFlags = 0xF0000000u;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 12, .keptBits = kSizeFlags},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields, .lbaPos = 8};

std::string NameAt(kelvo::InputFile& rom, std::uint64_t stringBase, std::uint32_t offset)
{
    std::string name = rom.String(stringBase + offset);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::KeepSharedTableCopy(context.Paths());
    kelvo::InputFile& rom = context.Input();
    const std::uint64_t stringBase = rom.U32LE(kStringBaseField);
    const std::uint64_t count = rom.U32LE(kCountField);
    rom.CheckTable(kFirstRecord, count, kRecord.size, "the record table");

    // The data file is named as the ROM file spells it, letter case included.
    const std::string& dataFile = context.Arguments().bigName;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t record = kFirstRecord + kRecord.size * i;
        const std::string holder = NameAt(rom, stringBase, rom.U32LE(record + 4));
        if (holder != dataFile)
            continue;
        LbaListEntry entry = kelvo::ReadRecord(rom, record, kRecord, i);
        entry.fileName = holder + '\\' + NameAt(rom, stringBase, rom.U32LE(record));
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kSiren2Spk = {
    .displayName = "PS2 Forbidden Siren 2 SPK ROM V2.0 *.rom|*.000 ",
    .bigFileFilter = KELVO_FILTER("ROM File(*.000)", "*.0*"),
    .tableFileFilter = KELVO_FILTER("SPK File(*.ROM)", "*.ROM"),
    .padding = 2048,
    .openMode = kOpenModeBigNamesLists,
    .trailer = {.headerTag = "SLPK Header"},
    .extract = ListEntries,
    .magic = {.bytes = "SLPK"},
    .record = kRecord,
    .rebuildWhole = kelvo::RebuildSharedTableCopy,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kSiren2Spk)
