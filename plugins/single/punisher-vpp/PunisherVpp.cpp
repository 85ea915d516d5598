// VPP (PS2, The Punisher): a header, a directory of 32-byte records and the
// data. The directory stores no offsets: the data begins at the first 2048-byte
// boundary above the directory's end (a whole sector further when the
// directory ends on one), and each entry takes whole sectors. Little-endian:
//
//   +0          CE 0A 89 51
//   +8          u32 entry count N
//   +12         u32 archive length + 2048 (rewritten on rebuild)
//   +16         u32 H: offset of the directory
//   H + 32i     24-byte name, u32 size, u32 size again
//
// Rebuild File pads every entry to whole sectors, so the rebuilt data lies
// where the directory's sizes put it; only the sizes and the length change.
#include "Padding.h"
#include "PluginExports.h"

#include "ExtractContext.h"
#include "FileLengthField.h"
#include "MessagePump.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kLengthField = 12;
constexpr std::uint64_t kDirectoryField = 16;
constexpr std::uint64_t kNameWidth = 24;
constexpr std::uint64_t kSector = 2048;
// The length field counts one sector more than the archive holds.
constexpr std::uint64_t kLengthExtra = 2048;

// Both size words get the new size; the word at +24 is listed (it is read
// last, so it is the one the listing keeps).
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 28},
    {.value = kelvo::ListValue::FileSize, .offset = 24},
};
constexpr kelvo::RecordLayout kRecord = {.size = 32, .fields = kFields, .lbaPos = 24};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& vpp = context.Input();
    const std::uint32_t count = vpp.U32LE(kCountField);
    const std::uint64_t directory = vpp.U32LE(kDirectoryField);
    vpp.CheckTable(directory, count, kRecord.size, "the directory");

    const std::uint64_t directoryEnd = directory + kRecord.size * count;
    std::uint64_t start = directoryEnd - directoryEnd % kSector + kSector;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = directory + kRecord.size * i;
        if (start > std::numeric_limits<std::uint32_t>::max())
            kelvo::FailDamaged(vpp.Path(), "entry " + std::to_string(i) +
                                               " would start beyond the 4 GiB a list can hold");
        LbaListEntry entry = kelvo::ReadRecord(vpp, record, kRecord, i);
        entry.startLba = static_cast<std::uint32_t>(start);
        // A name that fills its field has no NUL: it ends with the field.
        std::string name = vpp.NameInField(record, kNameWidth);
        std::replace(name.begin(), name.end(), '/', '\\');
        entry.fileName = kelvo::FormatEntryName("%06u-%s", i, name.c_str());
        start += kelvo::RoundUpTo(entry.fileSize, kSector);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
}

constexpr kelvo::PluginDescriptor kPunisherVpp = {
    .displayName = "PS2 The Punisher *.VPP",
    .bigFileFilter = KELVO_FILTER("VPP File(*.VPP)", "*.VPP"),
    .trailer = {.headerTag = "CEOA Header"},
    .extract = ListEntries,
    .magic = {.bytes = "\xCE\x0A\x89\x51"},
    .record = kRecord,
    .afterLines = kelvo::StoreFileLengthAt<kLengthField, kLengthExtra>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kPunisherVpp)
