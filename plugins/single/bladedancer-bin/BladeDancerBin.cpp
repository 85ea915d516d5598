// Blade Dancer BIN (PSP): a folder table and a file table, both of 12-byte
// records, then the names. Little-endian:
//
//   +0    u32 folder count F      +4  u32 file count N
//   +12   u32 data base B: file offsets count from B
//   +16   F folder records: u32 name offset, u16 first subfolder, u16 subfolders,
//                           u16 first file, u16 files
//   +16 + 12F         N file records: u32 name offset, u32 offset from B, u32 size
//   +16 + 12(F + N)   names, NUL-terminated; name offsets count from here
//
// Folder 0 is the root. A folder's subfolders and files are consecutive
// records; its subfolders are walked before its own files. In folder names
// '.' becomes 'z' (the root "." is the folder z), and a blank ends a name.
#include "ExtractContext.h"
#include "FolderTreeWalk.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t kFolderCountField = 0;
constexpr std::uint64_t kFileCountField = 4;
constexpr std::uint64_t kDataBaseField = 12;
constexpr std::uint64_t kFolderTableOffset = 16;
constexpr std::uint64_t kRecordSize = 12;
constexpr unsigned kMaxDepth = 64;

constexpr kelvo::RecordField kFileFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4, .base = {.field = kDataBaseField}},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kFileRecord = {.size = kRecordSize, .fields = kFileFields, .lbaPos = 4};

struct Tree {
    kelvo::InputFile& bin;
    kelvo::EntryList& entries;
    kelvo::FolderTreeWalk& walk;
    std::uint32_t folders;
    std::uint32_t files;
    std::uint64_t fileTable;
    std::uint64_t names;
};

std::string NameAt(const Tree& tree, std::uint64_t record)
{
    std::string name = tree.bin.String(tree.names + tree.bin.U32LE(record));
    name.resize(std::min(name.size(), name.find(' ')));
    return name;
}

// Consecutive records from first on must all lie in their table.
void RequireRange(const Tree& tree, std::uint32_t first, std::uint32_t count, std::uint32_t tableCount, const char* what)
{
    if (std::uint64_t{first} + count > tableCount)
        kelvo::FailDamaged(tree.bin.Path(), std::string("a folder lists ") + what + " " + std::to_string(first) +
                                                " to " + std::to_string(std::uint64_t{first} + count) + " of " +
                                                std::to_string(tableCount));
}

void WalkFiles(Tree& tree, const std::string& path, std::uint32_t first, std::uint32_t count)
{
    RequireRange(tree, first, count, tree.files, "files");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = tree.fileTable + kRecordSize * (std::uint64_t{first} + i);
        tree.walk.Visit(record);
        LbaListEntry entry = kelvo::ReadRecord(tree.bin, record, kFileRecord, first + i);
        entry.fileName = path + NameAt(tree, record);
        tree.entries.Add(std::move(entry));
        PumpMessages();
    }
}

void WalkFolders(Tree& tree, const std::string& parent, std::uint32_t first, std::uint32_t count)
{
    RequireRange(tree, first, count, tree.folders, "folders");
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint64_t record = kFolderTableOffset + kRecordSize * (std::uint64_t{first} + k);
        tree.walk.Visit(record);
        std::string name = NameAt(tree, record);
        std::replace(name.begin(), name.end(), '.', 'z');
        std::replace(name.begin(), name.end(), '/', '\\');
        const std::string path = parent + name + "\\";

        const std::uint16_t subfolders = tree.bin.U16LE(record + 6);
        if (subfolders != 0) {
            kelvo::FolderTreeWalk::Level level(tree.walk, record);
            WalkFolders(tree, path, tree.bin.U16LE(record + 4), subfolders);
        }
        const std::uint16_t files = tree.bin.U16LE(record + 10);
        if (files != 0)
            WalkFiles(tree, path, tree.bin.U16LE(record + 8), files);
        PumpMessages();
    }
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    const std::uint32_t folders = bin.U32LE(kFolderCountField);
    const std::uint32_t files = bin.U32LE(kFileCountField);
    bin.CheckTable(kFolderTableOffset, std::uint64_t{folders} + files, kRecordSize, "the folder and file tables");
    const std::uint64_t fileTable = kFolderTableOffset + kRecordSize * folders;
    kelvo::FolderTreeWalk walk(bin, {.maxDepth = kMaxDepth, .maxRecords = std::uint64_t{folders} + files});
    Tree tree{bin, context.Entries(), walk, folders, files, fileTable, fileTable + kRecordSize * files};
    // An archive without folders has no root to walk.
    if (folders != 0)
        WalkFolders(tree, "", 0, 1);
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kBladeDancerBin = {
    .displayName = "psp Blade Dancer |*.bin",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kFileRecord,
    .inPlace = {.relinkInputsFirst = true, .newFileFailure = "Code 406- Error Opening "},
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kBladeDancerBin)
