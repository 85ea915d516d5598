// Ultimate Spider-Man PAK (PS2): a header with a data base and a count, and a
// table of 16-byte records without names. Little-endian:
//
//   +28          u32 data base B
//   +60          marker FF FF 00 00
//   +76          u16 entry count N
//   +784 + 16i   u32 offset from B, u32 size, 8 bytes kept
//
// The archive's kind is a letter in its own file name: the sixth character
// from the end, the second before the dot of "xxDx.PAK". Sound archives (D) store each entry's name at
// its data + 32; the others are numbered, with extensions by kind and index.
#include "ByteOrder.h"
#include "HelperSource.h"
#include "PluginExports.h"

#include <string>

namespace {

constexpr std::uint64_t kDataBaseOffset = 28;
constexpr std::uint64_t kMarkerOffset = 60;
constexpr std::uint64_t kCountOffset = 76;
constexpr std::uint64_t kTableOffset = 784;
constexpr std::uint64_t kStoredNameOffset = 32;

constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kelvo::kStartAndSizeFields};
constexpr kelvo::RecordField kSizeField[] = {{.value = kelvo::ListValue::FileSize, .offset = 4}};
constexpr kelvo::RecordLayout kSizeOnly = {.size = 16, .fields = kSizeField};

char KindOf(const std::string& bigName)
{
    return bigName.size() >= 6 ? bigName[bigName.size() - 6] : '\0';
}

const char* ExtensionOf(char kind, std::uint32_t index)
{
    if (kind == 'D')
        return "VAG";
    if (kind == 'E')
        return index < 10 ? "VAG" : index < 20 ? "IPU" : "PSS";
    return "DAT";
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& pak = context.Input();
    const std::uint64_t dataBase = pak.U32LE(kDataBaseOffset);
    const std::uint16_t count = pak.U16LE(kCountOffset);
    pak.CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    const char kind = KindOf(context.Arguments().bigName);

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(pak, kTableOffset + kRecord.size * i, kRecord, i);
        const std::uint64_t start = dataBase + entry.startLba;
        if (start > UINT32_MAX)
            kelvo::FailDamaged(pak.Path(), "entry " + std::to_string(i) + " starts beyond 4 GiB");
        entry.startLba = static_cast<std::uint32_t>(start);
        const std::string stem = kind == 'D' ? kelvo::FormatEntryName("%04u-", i) + pak.String(start + kStoredNameOffset)
                                             : kelvo::FormatEntryName("file%04u", i);
        entry.fileName = stem + "." + ExtensionOf(kind, i);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
}

// Offsets count from the data base the rebuilt archive's header holds.
void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    unsigned char offset[4];
    kelvo::StoreLE32(offset, kelvo::StartFromDataBase(context, line, context.TargetU32LE(kDataBaseOffset)));
    context.Write(line, line.values.lbaPos, offset, sizeof offset);
    kelvo::WriteRecord(context, line, kSizeOnly);
}

constexpr kelvo::PluginDescriptor kUsmPak = {
    .displayName = "PS2 Ultimate Spider Man *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .magic = {.offset = kMarkerOffset, .bytes = std::string_view("\xFF\xFF\x00\x00", 4)},
    .record = kRecord,
    .rebuildLine = WriteEntry,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kUsmPak)
