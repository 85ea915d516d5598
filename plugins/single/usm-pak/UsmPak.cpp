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
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <string>

namespace {

constexpr std::uint64_t kDataBaseField = 28;
constexpr std::uint64_t kMarkerOffset = 60;
constexpr std::uint64_t kCountField = 76;
constexpr std::uint64_t kTableOffset = 784;
constexpr std::uint64_t kStoredNameOffset = 32;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .base = {.field = kDataBaseField}},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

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
    const std::uint16_t count = pak.U16LE(kCountField);
    pak.CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    const char kind = KindOf(context.Arguments().bigName);

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(pak, kTableOffset + kRecord.size * i, kRecord, i);
        const std::string stem = kind == 'D' ? kelvo::FormatEntryName("%04u-", i) +
                                                   pak.String(std::uint64_t{entry.startLba} + kStoredNameOffset)
                                             : kelvo::FormatEntryName("file%04u", i);
        entry.fileName = stem + "." + ExtensionOf(kind, i);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
}

constexpr kelvo::PluginDescriptor kUsmPak = {
    .displayName = "PS2 Ultimate Spider Man *.PAK",
    .bigFileFilter = KELVO_FILTER("PAK File(*.PAK)", "*.PAK"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .magic = {.offset = kMarkerOffset, .bytes = std::string_view("\xFF\xFF\x00\x00", 4)},
    .record = kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kUsmPak)
