// Killzone Liberation DAT (PSP): a tree of 12-byte entries, folders and files
// alike. Little-endian:
//
//   +24       u32: the directory lies at D = 28 + this
//   D         u32 S: bytes of the entry area behind the next word
//   D + 4     u32 entries in the root list
//   D + 8     the root list; the entry area ends at D + 8 + S
//   entry     u32 name word: bit 31 marks a folder, the rest is the name's
//             offset from 28; folder: u32 offset of its first child from
//             D + 4, u32 child count; file: u32 offset, u32 size
//
// Files are named with a counter over the whole walk: "folder\0007-name".
// A folder whose children would start at or past the area's end is skipped.
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "FolderTreeWalk.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kDirectoryField = 24;
constexpr std::uint64_t kNameBase = 28;
constexpr std::uint64_t kEntrySize = 12;
constexpr std::uint32_t kFolderBit = 0x80000000;
constexpr unsigned kMaxDepth = 64;

constexpr kelvo::RecordLayout kFileFields = {.size = 8, .fields = kelvo::kStartAndSizeFields};

struct Directory {
    std::uint64_t start;     // D
    std::uint64_t areaEnd;   // D + 8 + S

    std::uint64_t ChildBase() const { return start + 4; }
    std::uint64_t RootList() const { return start + 8; }
};

struct Tree {
    kelvo::InputFile& dat;
    kelvo::EntryList& entries;
    kelvo::FolderTreeWalk& walk;
    Directory directory;
    std::uint32_t files = 0;
};

std::string NameAt(kelvo::InputFile& dat, std::uint32_t nameWord)
{
    std::string name = dat.String(kNameBase + (nameWord & ~kFolderBit));
    name.resize(std::min(name.size(), name.find(' ')));
    return name;
}

void WalkEntries(Tree& tree, const std::string& path, std::uint64_t list, std::uint32_t count)
{
    tree.dat.CheckTable(list, count, kEntrySize, "a folder's entries");
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint64_t entry = list + kEntrySize * k;
        tree.walk.Visit(entry);
        const std::uint32_t nameWord = tree.dat.U32LE(entry);
        if ((nameWord & kFolderBit) == 0) {
            LbaListEntry file = kelvo::ReadRecord(tree.dat, entry + 4, kFileFields, tree.files);
            file.fileName = path + kelvo::FormatEntryName("%04u-", tree.files++) + NameAt(tree.dat, nameWord);
            tree.entries.Add(std::move(file));
        } else {
            std::string name = NameAt(tree.dat, nameWord);
            std::replace(name.begin(), name.end(), '/', '\\');
            const std::uint64_t children = tree.directory.ChildBase() + tree.dat.U32LE(entry + 4);
            if (children < tree.directory.areaEnd) {
                kelvo::FolderTreeWalk::Level level(tree.walk, entry);
                WalkEntries(tree, path + name + "\\", children, tree.dat.U32LE(entry + 8));
            }
        }
        PumpMessages();
    }
}

Directory DirectoryOf(std::uint32_t directoryWord, std::uint32_t areaSize)
{
    const std::uint64_t start = kNameBase + directoryWord;
    return {start, start + 8 + areaSize};
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dat = context.Input();
    const std::uint32_t directoryWord = dat.U32LE(kDirectoryField);
    const Directory directory = DirectoryOf(directoryWord, dat.U32LE(kNameBase + directoryWord));
    kelvo::FolderTreeWalk walk(dat, {.maxDepth = kMaxDepth,
                                     .maxRecords = kelvo::FolderTreeWalk::RecordsThatFit(dat, directory.ChildBase(), 1)});
    Tree tree{dat, context.Entries(), walk, directory};
    WalkEntries(tree, "", directory.RootList(), dat.U32LE(directory.start + 4));
    context.Entries().SortByStartLba();
}

// The directory must lie in the head the rebuild kept of the original.
void RequireDirectoryKept(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    if (lines.empty())
        return;
    const std::uint32_t directoryWord = context.TargetU32LE(kDirectoryField);
    kelvo::RequireDirectoryInHead(context, lines,
                                  DirectoryOf(directoryWord, context.TargetU32LE(kNameBase + directoryWord)).areaEnd);
}

constexpr kelvo::PluginDescriptor kKillzoneDat = {
    .displayName = "psp Killzone Liberation PSP *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kFileFields,
    .afterLines = RequireDirectoryKept,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kKillzoneDat)
