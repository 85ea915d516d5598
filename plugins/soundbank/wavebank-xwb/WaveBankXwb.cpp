// Xbox wave bank (WBND): one file with a header, a table of 24-byte entry
// records, an optional table of fixed-size name records and the wave data.
// Little-endian:
//
//   +0    "WBND"
//   +16   u32 offset of the entry records
//   +24   u32 offset of the name records (0: the bank has no names)
//   +32   u32 offset D of the wave data
//   +36   u32 length of the wave data (the bank's length - D)
//   +44   u32 entry count N
//   +68   u32 size of one name record
//
//   entry record i, at entry table + 24i:
//   +0  u32, +4 u32 (not used)   +8 u32 offset from D   +12 u32 length   +16 8 bytes
//
//   name i: NUL-terminated, at name table + i * name record size
//
// The list holds absolute starts; the rebuild stores them relative to D again
// and the wave data's new length. Rebuild File keeps the bank up to its first
// entry, so the header and both tables must lie before the wave data.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kEntryTableField = 16;
constexpr std::uint64_t kNameTableField = 24;
constexpr std::uint64_t kWaveDataField = 32;
constexpr std::uint64_t kWaveLengthField = 36;
constexpr std::uint64_t kCountField = 44;
constexpr std::uint64_t kNameSizeField = 68;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8, .base = {.field = kWaveDataField}},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kRecord = {.size = 24, .fields = kFields, .lbaPos = 8};

void RequireBeforeWaveData(const kelvo::InputFile& bank, std::uint64_t end, std::uint64_t waveData, const char* what)
{
    if (end > waveData)
        kelvo::FailDamaged(bank.Path(), std::string(what) + " reaches into the wave data, which a rebuild would drop");
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bank = context.Input();
    const std::uint64_t entryTable = bank.U32LE(kEntryTableField);
    const std::uint64_t nameTable = bank.U32LE(kNameTableField);
    const std::uint64_t nameSize = bank.U32LE(kNameSizeField);
    const std::uint32_t waveData = bank.U32LE(kWaveDataField);
    const std::uint32_t count = bank.U32LE(kCountField);
    bank.CheckTable(entryTable, count, kRecord.size, "the entry table");
    if (count == 0)
        return;
    // The rebuild patches the header's wave data length, which must not lie in an entry.
    RequireBeforeWaveData(bank, kNameSizeField + 4, waveData, "the header");
    RequireBeforeWaveData(bank, entryTable + kRecord.size * count, waveData, "the entry table");
    if (nameTable != 0) {
        bank.CheckTable(nameTable, count, nameSize, "the name table");
        RequireBeforeWaveData(bank, nameTable + nameSize * count, waveData, "the name table");
    }

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(bank, entryTable + kRecord.size * i, kRecord, i);
        if (nameTable == 0) {
            entry.fileName = kelvo::FormatEntryName("File%06u-%s.adpcm", i, "WBND");
        } else {
            std::string name = bank.String(nameTable + nameSize * i);
            std::replace(name.begin(), name.end(), ' ', '_');
            entry.fileName = name + "-WBND.adpcm";
        }
        context.Entries().Add(std::move(entry));
    }
    // Rebuild File keeps the bank up to the first entry it lists.
    context.Entries().SortByStartLba();
}

std::uint32_t WaveDataOffset(kelvo::RebuildContext& context)
{
    if (context.TargetSize() < kWaveDataField + 4)
        kelvo::Fail("Code 401t - Error!!! %s ends before the wave data offset of its header", context.TargetPath().c_str());
    return context.TargetU32LE(kWaveDataField);
}

void StoreWaveDataLength(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>&)
{
    const std::uint32_t waveData = WaveDataOffset(context);
    if (context.TargetSize() < kWaveLengthField + 4 || context.TargetSize() < waveData)
        kelvo::Fail("Code 401t - Error!!! %s ends before its wave data", context.TargetPath().c_str());
    if (context.TargetSize() - waveData > UINT32_MAX)
        kelvo::Fail("Code 408 - Error!!! the wave data of %s is longer than its header's 32-bit length field holds",
                    context.TargetPath().c_str());
    unsigned char length[4];
    kelvo::StoreLE32(length, static_cast<std::uint32_t>(context.TargetSize() - waveData));
    context.Write(kelvo::RelinkLine{}, kWaveLengthField, length, sizeof length);
}

constexpr kelvo::PluginDescriptor kWaveBankXwb = {
    .displayName = "XBOX Generic Wave Band Data WBND|*.XWB",
    .bigFileFilter = KELVO_FILTER("XWB File(*.XWB)", "*.XWB"),
    .padding = 512,
    .trailer = {.headerTag = "WBND Header"},
    .extract = ListEntries,
    .magic = {.bytes = "WBND"},
    .record = kRecord,
    .afterLines = StoreWaveDataLength,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kWaveBankXwb)
