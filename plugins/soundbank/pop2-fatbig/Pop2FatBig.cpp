// pop2 (PS2) sound archives: the FAT is a chain of
// variable-length records from offset 0, the BIG holds the data. No
// signature; only the FAT is read.
//
//   +0   u32 end test: the record is the last one when this word + 20 + L
//        equals the FAT's length
//   +4   u32 offset in the BIG (bytes)
//   +8   u32 size (bytes)
//   +12  u32 unknown (kept)
//   +16  u32 L, length of the name field
//   +20  L bytes: the path name ("/" between folders), NUL, then filler
//
// The next record follows the name field. REBUILDLBA patches a fresh copy of
// the FAT: the offset and size at each line's LbaPos (the record's +4).
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kNameField = 20;
constexpr std::uint64_t kNameLengthField = 16;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 0, .fields = kFields, .lbaPos = 4};

std::string NameOfRecord(kelvo::InputFile& fat, std::uint64_t record, std::uint32_t fieldLength, std::uint64_t entry)
{
    fat.CheckRange(record + kNameField, fieldLength, "a name field");
    const std::size_t width = std::min<std::uint64_t>(fieldLength, kelvo::kMaxNameLength);
    std::string name = fat.NameInField(record + kNameField, width);
    if (name.size() == kelvo::kMaxNameLength && fieldLength > kelvo::kMaxNameLength)
        kelvo::FailDamaged(fat.Path(), "the name of entry " + std::to_string(entry) + " is longer than a list line holds");
    kelvo::ToListName(name);
    return name;
}

// A damaged chain that never meets its end test stops at the end of the FAT;
// a record cut short there is refused.
void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& fat = context.Input();
    const std::uint64_t fatLength = fat.Size();

    for (std::uint64_t record = 0, entry = 0; record < fatLength; ++entry) {
        const std::uint64_t endTest = fat.U32LE(record);
        const std::uint32_t fieldLength = fat.U32LE(record + kNameLengthField);
        LbaListEntry listed = kelvo::ReadRecord(fat, record, kRecord, entry);
        listed.fileName = NameOfRecord(fat, record, fieldLength, entry);
        context.Entries().Add(std::move(listed));
        if (endTest + kNameField + fieldLength == fatLength)
            break;
        record += kNameField + fieldLength;
    }
}

constexpr kelvo::PluginDescriptor kPop2FatBig = {
    .displayName = "PS2 pop2 soundps2 *.Fat | *.Big",
    .bigFileFilter = KELVO_FILTER("BIG File(*.BIG)", "*.BIG"),
    .tableFileFilter = KELVO_FILTER("FAT File(*.FAT)", "*.FAT"),
    .padding = 16,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".big", .tableFileExtension = ".fat"},
    .extract = ListEntries,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kPop2FatBig)
