// IGH VIV (PSP): a header, a table of 12-byte records out of data order and
// the data; no names. Little-endian:
//
//   +0          C2 "IGH"
//   +4          u32 length of the whole archive (rewritten on rebuild)
//   +8          u32 entry count N
//   +16 + 12i   u32 offset, u32 size, u32 (kept) of entry i
//
// Entries are numbered in table order, listed in data order, and take their
// extension from their first four bytes.
#include "ExtensionFromMagic.h"
#include "FileLengthField.h"
#include "InputFile.h"
#include "PluginExports.h"

#include <string>

namespace {

constexpr std::uint64_t kLengthField = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffset = 16;
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kelvo::kStartAndSizeFields};

constexpr kelvo::MagicRow kVivExtensions[] = {
    {{0x42, 0x46, 0x46, 0x42}, "bf"},  {{0x50, 0x41, 0x44, 0x20}, "pad"}, {{0x50, 0x53, 0x4D, 0x46}, "pmf"},
    {{0x52, 0x49, 0x46, 0x46}, "at3"}, {{0x4D, 0x75, 0x73, 0x21}, "mus"}, {{0x7E, 0x50, 0x53, 0x50}, "prx"},
    {{0x7E, 0x53, 0x43, 0x45}, "prx"}, {{0x7F, 0x45, 0x4C, 0x46}, "prx"}, {{0x4E, 0x50, 0x53, 0x46}, "wav"},
    {{0x42, 0x4E, 0x4B, 0x6C}, "bnk"}, {{0x53, 0x43, 0x48, 0x6C}, "asf"},
};

const char* ExtensionOf(kelvo::InputFile& viv, const LbaListEntry& entry, std::uint32_t index)
{
    // The bytes behind a shorter entry belong to another one.
    if (entry.fileSize < 4)
        return "dat";
    viv.CheckRange(entry.startLba, 4, ("the first bytes of entry " + std::to_string(index)).c_str());
    return kelvo::ExtensionFromMagic(kVivExtensions, viv.U32LE(entry.startLba));
}

void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    entry.fileName = kelvo::FormatEntryName("file%06u.%s", record.index, ExtensionOf(record.file, entry, record.index));
}

constexpr kelvo::FixedTable kTable = {
    .countField = kCountField, .tableOffset = kTableOffset, .finishEntry = NameEntry, .sortByStart = true};

constexpr kelvo::PluginDescriptor kGodfatherViv = {
    .displayName = "psp The Godfather Mod Wars GODFATH0 *.VIV",
    .bigFileFilter = KELVO_FILTER("VIV File(*.VIV)", "*.VIV"),
    .trailer = {.headerTag = "IGH Header"},
    .magic = {.bytes = "\xC2IGH"},
    .table = &kTable,
    .record = kRecord,
    .afterLines = kelvo::StoreFileLengthAt<kLengthField>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kGodfatherViv)
