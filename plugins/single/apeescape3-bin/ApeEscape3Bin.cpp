// Ape Escape 3 data.bin (PS2): a run of variable-length records between two
// offsets of the header. Little-endian:
//
//   +0    "VFI"
//   +20   u32 P0: the first record
//   +24   u32 PE: where the records end
//   record at P: u16 length L (the next record is L bytes on), u16,
//                u32 start sector, u32 size, name (NUL-terminated)
//
// Names get the record's number in front, so equal stored names stay apart.
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "StepConstants.h"

namespace {

constexpr std::uint64_t kFirstRecordField = 20;
constexpr std::uint64_t kRecordsEndField = 24;
constexpr std::uint64_t kFieldsAt = 4;    // start and size, where LbaPos points
constexpr std::uint64_t kNameAt = 12;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .unit = kSectorSize, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordLayout kStartAndSize = {.size = 8, .fields = kFields};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    const std::uint64_t end = bin.U32LE(kRecordsEndField);

    std::uint32_t number = 0;
    for (std::uint64_t record = bin.U32LE(kFirstRecordField); record < end; ++number) {
        const std::uint16_t length = bin.U16LE(record);
        // A record shorter than its own fields would not move the walk on
        // (length 0) or overlap the next one.
        if (length < kNameAt)
            kelvo::FailDamaged(bin.Path(), "record " + std::to_string(number) + " is " + std::to_string(length) +
                                               " bytes long, shorter than its " + std::to_string(kNameAt) +
                                               "-byte fields");
        LbaListEntry entry = kelvo::ReadRecord(bin, record + kFieldsAt, kStartAndSize, number);
        entry.fileName = kelvo::FormatEntryName("file%04u-", number) + bin.NameInField(record + kNameAt, length - kNameAt);
        context.Entries().Add(std::move(entry));
        record += length;
        PumpMessages();
    }
}

constexpr kelvo::PluginDescriptor kApeEscape3Bin = {
    .displayName = "PS2 Ape Escape 3 *data.bin",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .trailer = {.headerTag = "VFI Header"},
    .extract = ListEntries,
    .magic = {.bytes = "VFI"},
    .record = kStartAndSize,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kApeEscape3Bin)
