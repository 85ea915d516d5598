// Test Drive Unlimited PCK (PSP): a header, a table of 12-byte entry records,
// the entry data, and a name block at the end, all little-endian:
//
//   +0   "MHPF"
//   +8   u32 archive length           +28  u32 K (not understood)
//   +12  u32 entry count N            +32  u32 NB - K
//   +20  u32 position E of the table  +36  u32 position NB of the name block
//                                     +40  u32 offset NS of the strings in it
//                                     +44  u32 NB + NS
//
//   entry record i at E + 12i: u32 unknown, u32 offset, u32 size
//   name block (NB to the end): u32 name offset of entry i at 4i; the
//   NUL-terminated names at NS + name offset
//
// The table lies in the head Rebuild File keeps and is patched in NEW-
// directly; the name block lies behind the data, so it travels in a side
// table and goes back unchanged at NEW-'s end, with the header's fields
// that locate it and the archive's length brought up to date. Entries are
// listed in the order of their data.
#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SideTable.h"


namespace {

constexpr std::uint64_t kLengthField = 8;
constexpr std::uint64_t kCountField = 12;
constexpr std::uint64_t kTableField = 20;
constexpr std::uint64_t kKField = 28;
constexpr std::uint64_t kNamesMinusKField = 32;
constexpr std::uint64_t kNameBlockField = 36;
constexpr std::uint64_t kStringsInBlockField = 40;
constexpr std::uint64_t kStringsField = 44;
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields, .lbaPos = 4};

void AppendNameBlock(kelvo::SideTableWriteBack& writeBack)
{
    // Every check before the first write, so a refusal leaves NEW- as it was.
    writeBack.RequireField(kStringsField);
    kelvo::RebuildContext& newFile = writeBack.NewFileAsPatched();
    const std::uint32_t k = newFile.TargetU32LE(kKField);
    const std::uint32_t stringsInBlock = newFile.TargetU32LE(kStringsInBlockField);
    const std::uint64_t at = writeBack.AppendOffset();
    const std::uint64_t length = at + writeBack.SideTableSize();
    writeBack.RequireU32(length, "the length");
    writeBack.RequireU32(at + stringsInBlock, "the name strings' new place");

    writeBack.Append();
    const auto nameBlock = static_cast<std::uint32_t>(at);
    writeBack.StoreU32(kNamesMinusKField, nameBlock - k);  // 32-bit, as the format stores it
    writeBack.StoreU32(kNameBlockField, nameBlock);
    writeBack.StoreU32(kStringsField, nameBlock + stringsInBlock);
    writeBack.StoreU32(kLengthField, static_cast<std::uint32_t>(length));
}

constexpr kelvo::SideTableRule kNameBlockCopy = {
    .nameSuffix = "-fat",
    .newFileCode = "Code 401 -",
    .patches = kelvo::SideTablePatches::InNewFile,
    .writeBack = AppendNameBlock,
};

// The records are patched in the head Rebuild File copied; entry data written
// over them would be lost or corrupt the table.
void RequireTableInHead(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    unsigned char header[24];
    context.ReadTarget(0, header, sizeof header);
    const std::uint64_t count = kelvo::LoadLE32(header + kCountField);
    const std::uint64_t table = kelvo::LoadLE32(header + kTableField);
    kelvo::RequireDirectoryInHead(context, lines, table + kRecord.size * count);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pck = context.Input();
    const std::uint32_t nameBlock = pck.U32LE(kNameBlockField);
    if (nameBlock > pck.Size())
        kelvo::FailDamaged(pck.Path(), "the name block lies past the end of the file");
    const auto names = kelvo::CopyRegionToSideTable(context, kNameBlockCopy, nameBlock, pck.Size() - nameBlock);

    const std::uint64_t strings = pck.U32LE(kStringsInBlockField);
    const std::uint32_t count = pck.U32LE(kCountField);
    const std::uint32_t table = pck.U32LE(kTableField);
    pck.CheckTable(table, count, kRecord.size, "the entry table");
    names->CheckTable(0, count, 4, "the name offsets");
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(pck, table + std::uint64_t{kRecord.size} * i, kRecord, i);
        entry.fileName = names->String(strings + names->U32LE(4 * std::uint64_t{i}));
        kelvo::ToListName(entry.fileName);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kTduPck = {
    .displayName = "psp Test Drive Unlimited TDUPSP *.PCK",
    .bigFileFilter = KELVO_FILTER("TDUPSP File(*.PCK)", "*.PCK"),
    .padding = 2048,
    .trailer = {.headerTag = "MHPF Header"},
    .extract = ListEntries,
    .magic = {.bytes = "MHPF"},
    .record = kRecord,
    .afterLines = RequireTableInHead,
    .sideTable = &kNameBlockCopy,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kTduPck)
