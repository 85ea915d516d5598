// Knight Rider 2 (PS2): the IMG file holds only entry data; its directory is
// the IDX file, a stream of folder and file records that draws a folder tree.
//
//   +0    u32 (not used)
//   +4    "Dav"
//   +52   records, one after another, while a 12-byte head still fits:
//           +0   u16 type: 0 folder, 1 file
//           +2   u16 L: width of the name field
//           +4   8 bytes (kept)
//           +12  L bytes: name, NUL-terminated inside the field
//           +12+L  folder: 4 bytes (kept)
//                  file:   u32 size, u32 size (listed), u32 (kept), u32 start (bytes)  <- LbaPos
//
// The first folder record is the top folder; a folder after a file opens a
// folder inside the current outer folder, and a folder right after another
// folder makes that one the outer folder. A file's list name is the outer
// and inner folder, its number among all file records and its own name.
// The walk only moves forwards, each record at least 16 bytes, so it ends at
// the end of the file and never holds more than two folder levels.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <string>

namespace {

constexpr std::uint64_t kFirstRecord = 52;
constexpr std::uint64_t kHeadSize = 12;
constexpr std::uint64_t kFolderTailSize = 4;
constexpr std::uint16_t kFolderType = 0;
constexpr std::uint16_t kFileType = 1;

// A file record's tail; the rebuild writes the new size into both size words.
constexpr kelvo::RecordField kTailFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::StartLba, .offset = 12},
};
constexpr kelvo::RecordLayout kFileTail = {.size = 16, .fields = kTailFields};

// The folder part of the list names the walk has reached.
struct FolderPrefixes {
    std::string outer;          // "A\"
    std::string inner;          // "A\B\"
    std::string lastFolder;     // the folder record just read, if the last record was one
    bool afterFolder = false;
};

void EnterFolder(FolderPrefixes& prefixes, std::string folder, bool topFolder)
{
    if (topFolder) {
        prefixes.outer = folder + '\\';
    } else {
        if (prefixes.afterFolder)
            prefixes.outer = prefixes.lastFolder + '\\';
        prefixes.inner = prefixes.outer + folder + '\\';
    }
    prefixes.lastFolder = std::move(folder);
    prefixes.afterFolder = true;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& idx = context.Input();
    FolderPrefixes prefixes;
    std::uint32_t fileNumber = 0;
    for (std::uint64_t at = kFirstRecord; idx.Size() >= kHeadSize && at <= idx.Size() - kHeadSize;) {
        const std::uint16_t type = idx.U16LE(at);
        const std::uint16_t nameWidth = idx.U16LE(at + 2);
        const std::uint64_t nameField = at + kHeadSize;
        if (type == kFolderType) {
            idx.CheckRange(at, kHeadSize + nameWidth + kFolderTailSize, "a folder record");
            EnterFolder(prefixes, idx.NameInField(nameField, nameWidth), at == kFirstRecord);
            at = nameField + nameWidth + kFolderTailSize;
        } else if (type == kFileType) {
            const std::uint64_t tail = nameField + nameWidth;
            idx.CheckRange(at, kHeadSize + nameWidth + kFileTail.size, "a file record");
            LbaListEntry entry = kelvo::ReadRecord(idx, tail, kFileTail, fileNumber);
            entry.fileName = prefixes.inner + kelvo::FormatEntryName("%06u-", fileNumber) +
                             idx.NameInField(nameField, nameWidth);
            if (entry.fileName.size() > kelvo::kMaxNameLength)
                kelvo::FailDamaged(idx.Path(), "the name of the file record at " + std::to_string(at) +
                                                   " is longer than a list line holds");
            kelvo::ToListName(entry.fileName);
            context.Entries().Add(std::move(entry));
            prefixes.afterFolder = false;
            ++fileNumber;
            at = tail + kFileTail.size;
        } else {
            kelvo::FailDamaged(idx.Path(), "the record at " + std::to_string(at) + " has type " +
                                               std::to_string(type) + ", neither a folder (0) nor a file (1)");
        }
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kKnightRiderIdxImg = {
    .displayName = "PS2 Knight Rider 2 *.IDX|*.IMG",
    .bigFileFilter = KELVO_FILTER("IMG File(*.IMG)", "*.IMG"),
    .tableFileFilter = KELVO_FILTER("IDX File(*.IDX)", "*.IDX"),
    .padding = 0,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "Dav Header", .bigFileExtension = ".img", .tableFileExtension = ".idx"},
    .extract = ListEntries,
    .magic = {.offset = 4, .bytes = "Dav"},
    .record = kFileTail,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kKnightRiderIdxImg)
