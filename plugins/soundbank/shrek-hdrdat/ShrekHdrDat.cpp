// Shrek SuperSlam sound banks (PS2): a header file *.HDR that lists the sounds
// of a data file *.DAT. The header is a chain of typed records; folder
// records name the folder of the sound records that follow them.
//
//   +20   "zopkern"
//   +52   first record R, each opened by a u32 type:
//     13           end of the chain
//     1            R+4 u32 length m; the next record at R+8+m
//     2, 3         folder: R+12 u32 name length n, R+16 n name bytes; next at R+16+n
//     any other    sound: R+4 u32 length m, R+12 u32 name length n, R+16 n name
//                  bytes, R+72+n u32 offset in the DAT, R+112+n u32 size (bytes);
//                  next at R+8+m
//
// Names keep their bytes with ' ' as '_' and '/' as a folder separator. A
// chain without its end record stops at the end of the header.
#include "PluginExports.h"

#include "ExtractContext.h"
#include "MessagePump.h"
#include "RecordAccess.h"

#include <string>

namespace {

constexpr std::uint64_t kSignatureOffset = 20;
constexpr std::uint64_t kFirstRecord = 52;
constexpr std::uint32_t kEndType = 13;
constexpr std::uint32_t kSkipType = 1;
constexpr std::uint64_t kNameLengthField = 12;
constexpr std::uint64_t kNameField = 16;
constexpr std::uint64_t kPlaceAfterName = 72;
// A folder and a sound name must share one list line.
constexpr std::uint32_t kMaxRecordName = 1000;

// The sound's offset and size, found at R+72+n; LbaPos points at the offset.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 40},
};
constexpr kelvo::RecordLayout kPlace = {.fields = kFields};

bool IsFolderType(std::uint32_t type) { return type == 2 || type == 3; }

std::string RecordName(kelvo::InputFile& header, std::uint64_t record, std::uint32_t length)
{
    if (length > kMaxRecordName)
        kelvo::FailDamaged(header.Path(), "the record at " + std::to_string(record) + " has a name of " +
                                              std::to_string(length) + " bytes");
    std::string name(length, '\0');
    header.Read(record + kNameField, name.data(), length);
    kelvo::ToListName(name);
    return name;
}

void ListSounds(kelvo::ExtractContext& context)
{
    kelvo::InputFile& header = context.Input();
    std::string folder;
    std::uint64_t sounds = 0;
    // Every record moves the walk forward by at least 8 bytes, so it ends.
    for (std::uint64_t record = kFirstRecord; record < header.Size();) {
        PumpMessages();
        const std::uint32_t type = header.U32LE(record);
        if (type == kEndType)
            break;
        if (type == kSkipType) {
            record += 8 + std::uint64_t{header.U32LE(record + 4)};
            continue;
        }
        const std::uint32_t nameLength = header.U32LE(record + kNameLengthField);
        const std::string name = RecordName(header, record, nameLength);
        if (IsFolderType(type)) {
            folder = name;
            record += kNameField + nameLength;
            continue;
        }
        LbaListEntry entry = kelvo::ReadRecord(header, record + kPlaceAfterName + nameLength, kPlace, sounds++);
        entry.fileName = folder + "\\" + name + ".vag";
        context.Entries().Add(std::move(entry));
        record += 8 + std::uint64_t{header.U32LE(record + 4)};
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kShrekHdrDat = {
    .displayName = "PS2 Shrek SuperSlam PS2SOUND |*.HDR|*.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .tableFileFilter = KELVO_FILTER("HDR File(*.HDR)", "*.HDR"),
    .padding = 0,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "zopkern Header", .bigFileExtension = ".dat", .tableFileExtension = ".hdr"},
    .extract = ListSounds,
    .magic = {.offset = kSignatureOffset, .bytes = "zopkern"},
    .record = kPlace,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kShrekHdrDat)
