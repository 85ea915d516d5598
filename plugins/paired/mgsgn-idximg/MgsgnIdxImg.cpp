// MGS Digital Graphic Novel (PSP): the IMG file holds only entry data; its
// directory is the IDX file, a folder tree at most two folders deep,
// flattened into 16-byte entries.
//
//   +0    "DFI"
//   +4    u32 (the rebuild sets 256)
//   +8    u32 (the rebuild sets 0)
//   +20   u32 T: bytes of the entry area; T / 16 - 1 entries are walked
//   +32   entries:
//           +0   u16 type: 1 folder, 0 file
//           +2   u16 X: a folder's span in entries
//           +4   u32 name offset, from the entry's own first byte
//           +8   u32 start (2048-byte sectors)  <- LbaPos
//           +12  u32 size (bytes)
//
// The walk goes in passes: a pass may open a first-level folder (which also
// sets a mark X entries on), then a second-level folder, and lists the file
// that follows. Files are named inside both folders until a pass starts at
// the mark, after which they are named inside the first-level folder only.
#include "PluginExports.h"

#include "ExtractContext.h"
#include "FolderTreeWalk.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "WorkFiles.h"

#include <string>

namespace {

constexpr std::uint64_t kEntryAreaLength = 20;
constexpr std::uint64_t kFirstEntry = 32;
constexpr std::uint64_t kEntrySize = 16;
constexpr std::uint16_t kFolderType = 1;
constexpr std::uint16_t kFileType = 0;
constexpr unsigned kFolderLevels = 2;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kEntry = {.size = kEntrySize, .fields = kFields, .lbaPos = 8};

struct Names {
    std::string first, second;
    std::uint64_t mark = 0;
    bool inSecond = false;
};

std::uint16_t TypeAt(kelvo::InputFile& idx, std::uint64_t at)
{
    const std::uint16_t type = idx.U16LE(at);
    if (type != kFolderType && type != kFileType)
        kelvo::FailDamaged(idx.Path(), "the entry at " + std::to_string(at) + " has type " + std::to_string(type) +
                                           ", neither a file (0) nor a folder (1)");
    return type;
}

std::string NameAt(kelvo::InputFile& idx, std::uint64_t at)
{
    std::string name = idx.String(at + idx.U32LE(at + 4));
    kelvo::ToListName(name);
    return name;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& idx = context.Input();
    // An area shorter than one entry counts no entries at all.
    const std::uint32_t areaEntries = idx.U32LE(kEntryAreaLength) / kEntrySize;
    const std::uint64_t count = areaEntries == 0 ? 0 : areaEntries - 1;
    idx.CheckTable(kFirstEntry, count, kEntrySize, "the entry area");

    // Entries only ever move forwards, one pass at least one entry; the
    // guard holds the tree to its two folder levels.
    kelvo::FolderTreeWalk levels(idx, {.maxDepth = kFolderLevels});
    Names names;
    std::uint64_t at = kFirstEntry;
    for (std::uint64_t consumed = 0; consumed < count; at += kEntrySize) {
        const std::uint64_t passStart = at;
        std::uint16_t type = TypeAt(idx, at);
        for (; type == kFolderType; type = TypeAt(idx, at), ++consumed) {
            levels.Enter(at);
            if (levels.Depth() == 1) {
                // A new first-level folder: nothing of the previous one's
                // second level carries over.
                names.first = NameAt(idx, at);
                names.mark = at + kEntrySize * idx.U16LE(at + 2);
                names.second.clear();
                names.inSecond = false;
            } else {
                names.second = NameAt(idx, at);
                names.inSecond = true;
            }
            at += kEntrySize;
        }
        while (levels.Depth() > 0)
            levels.Leave();
        if (names.mark == passStart)
            names.inSecond = false;

        LbaListEntry entry = kelvo::ReadRecord(idx, at, kEntry, consumed);
        std::string folder = names.first.empty() ? std::string() : names.first + '\\';
        if (names.inSecond)
            folder += names.second + '\\';
        entry.fileName = folder + NameAt(idx, at);
        if (entry.fileName.size() > kelvo::kMaxNameLength)
            kelvo::FailDamaged(idx.Path(), "the name of the file entry at " + std::to_string(at) +
                                               " is longer than a list line holds");
        context.Entries().Add(std::move(entry));
        ++consumed;
    }
}

// Rebuild File must have written the new IMG before its table is patched.
void RequireRebuiltImage(const DerivedFileNames& paths)
{
    BinaryFile image;
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkInput(paths.newBigFile, image, size, problem))
        kelvo::FailOpening("Code 400c - Error Opening %s", paths.newBigFile, problem);
}

void SetHeaderWords(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>&)
{
    unsigned char words[8] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // 256, then 0
    context.Write(kelvo::RelinkLine{}, 4, words, sizeof words);
}

constexpr kelvo::PluginDescriptor kMgsgnIdxImg = {
    .displayName = "psp MGS Digital Graphic Novel *.idx|*.img",
    .bigFileFilter = KELVO_FILTER("IMG File(*.IMG)", "*.IMG"),
    .tableFileFilter = KELVO_FILTER("IDX File(*.IDX)", "*.IDX"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "DFI Header", .bigFileExtension = ".img", .tableFileExtension = ".idx"},
    .extract = ListEntries,
    .magic = {.bytes = "DFI"},
    .record = kEntry,
    .afterLines = SetHeaderWords,
    .tableCopy = kelvo::TableCopy::Fresh,
    .beforeRebuild = RequireRebuiltImage,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kMgsgnIdxImg)
