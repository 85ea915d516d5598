// Gangs of London BF (PSP): a header and a table of 16-byte records whose
// size word carries a compression flag. Little-endian:
//
//   +0          "BFFB"
//   +8          u32 entry count N
//   +16         u32 T: offset of the table
//   T + 16i     u32 (kept), u32 offset, u32 size word, u32 size (plain entries)
//
// A size word whose top four bits are 1000 marks a compressed entry; the size
// is the word without bit 31. Entries stay compressed: the name says which
// kind each is ("-c" or "-u"), and the rebuild sets the flag again from it.
#include "ExtensionFromMagic.h"
#include "LbaIndex.h"
#include "LinePatching.h"
#include "PluginExports.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "RelinkList.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffsetField = 16;
constexpr std::uint32_t kRecordSize = 16;
constexpr std::uint64_t kStartField = 4;
constexpr std::uint32_t kCompressedMask = 0xF0000000;
constexpr std::uint32_t kCompressedFlag = 0x80000000;

constexpr kelvo::RecordField kListedFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8, .keptBits = kCompressedFlag},
};
constexpr kelvo::RecordLayout kRecord = {.size = kRecordSize, .fields = kListedFields, .lbaPos = kStartField};

// Written whole: the size word takes its flag from the entry's name, and a
// plain entry's second size word follows it.
constexpr kelvo::RecordField kWrittenFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 12, .use = kelvo::FieldUse::WriteOnly},
};
constexpr kelvo::RecordLayout kPlainRecord = {.size = kRecordSize, .fields = kWrittenFields, .lbaPos = kStartField};
constexpr kelvo::RecordLayout kFlaggedRecord = {
    .size = kRecordSize, .fields = std::span(kWrittenFields).first(2), .lbaPos = kStartField};

constexpr kelvo::MagicRow kMagicRows[] = {
    {{0x42, 0x46, 0x46, 0x42}, "bf"},  {{0x50, 0x41, 0x44, 0x20}, "pad"}, {{0x50, 0x53, 0x4D, 0x46}, "pmf"},
    {{0x52, 0x49, 0x46, 0x46}, "at3"}, {{0x4D, 0x75, 0x73, 0x21}, "mus"}, {{0x7E, 0x50, 0x53, 0x50}, "prx"},
    {{0x7E, 0x53, 0x43, 0x45}, "prx"}, {{0x7F, 0x45, 0x4C, 0x46}, "prx"}, {{0x4E, 0x50, 0x53, 0x46}, "wav"},
    {{0x42, 0x4E, 0x4B, 0x6C}, "bnk"},
};

void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    kelvo::InputFile& bf = record.file;
    if ((bf.U32LE(record.offset + 8) & kCompressedMask) == kCompressedFlag) {
        entry.fileName = kelvo::FormatEntryName("file%06u-c.bin", record.index);
        return;
    }
    // An entry that starts too near the end of the file has no bytes to guess from.
    const bool hasMagic = entry.startLba + std::uint64_t{4} <= bf.Size();
    const char* extension = hasMagic ? kelvo::ExtensionFromMagic(kMagicRows, bf.U32LE(entry.startLba)) : "dat";
    entry.fileName = kelvo::FormatEntryName("file%06u-u.%s", record.index, extension);
}

constexpr kelvo::FixedTable kTable = {.countField = kCountField, .tableField = kTableOffsetField, .finishEntry = NameEntry};

// The kind letter behind the number's '-': "file000012-c.bin". Found by the
// dash rather than by position, so numbers of seven digits keep their kind.
char KindOf(const std::string& name)
{
    const std::size_t dash = name.find('-');
    return dash == std::string::npos || dash + 1 >= name.size() ? '\0' : name[dash + 1];
}

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const char kind = KindOf(line.values.fileName);
    const bool compressed = kind == 'c' || kind == 'C';
    const std::uint32_t size = line.values.fileSize;
    // Bit 31 is the flag: no size reaches it.
    if (size & kCompressedFlag)
        kelvo::Fail("Code 408 - Error!!! the size %u of line %ld of %s does not fit its 31-bit field in %s", size,
                    line.number, context.Paths().relinkList.c_str(), context.TargetPath().c_str());
    if (kind == 'u' || kind == 'U') {
        kelvo::WriteRecord(context, line, kPlainRecord);
        return;
    }
    kelvo::RelinkLine flagged = line;
    flagged.values.fileSize = compressed ? size | kCompressedFlag : size;
    kelvo::WriteRecord(context, flagged, kFlaggedRecord);
}

// The numeric columns of the relink list, from the '|' of its first line.
int CountColumns(const DerivedFileNames& paths, bool& empty)
{
    LbaListReader reader;
    if (WorkFileProblem problem; !reader.Open(paths.relinkList, &problem))
        kelvo::FailOpening("Code 403 - Error Opening %s", paths.relinkList, problem);
    std::string first;
    empty = !reader.NextLine(first);
    if (reader.Failed())
        kelvo::Fail("Code 402r - Error Reading %s: %s", paths.relinkList.c_str(), std::strerror(errno));
    return static_cast<int>(std::count(first.begin(), first.end(), '|'));
}

void RebuildWhole(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ", "");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);
    BinaryFile target;
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, target, size, problem))
        kelvo::FailOpening("Code 401 - Error Opening %s", paths.newPatched, problem);
    if (!FileExists(paths.relinkList))
        kelvo::Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
    bool empty = false;
    const int columns = CountColumns(paths, empty);
    std::uint64_t indexSize = 0;
    if (!GetFileSize(paths.lbaIndex, indexSize))
        kelvo::Fail("Code 404- Error Opening %s", paths.lbaIndex.c_str());
    if (empty)
        return;
    if (columns < 3 || columns > 5)
        kelvo::Fail("Code 405 - Error invalid text format %s", paths.relinkList.c_str());

    auto lines = kelvo::ReadRelinkLines(paths.relinkList, indexSize / kIndexRecordSize, columns);
    // A line without a name ends the list.
    const auto unnamed = std::find_if(lines.begin(), lines.end(),
                                      [](const kelvo::RelinkLine& line) { return line.values.fileName.empty(); });
    lines.erase(unnamed, lines.end());

    kelvo::PatchRebuiltInPlace(descriptor, arguments, paths, target, size, lines);
}

constexpr kelvo::PluginDescriptor kGolBf = {
    .displayName = "psp Gangs of London GOL v1.0|*.BF",
    .bigFileFilter = KELVO_FILTER("BF File(*.BF)", "*.BF"),
    .padding = 4,
    .trailer = {.headerTag = "BFFB Header"},
    .magic = {.bytes = "BFFB"},
    .table = &kTable,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .rebuildWhole = RebuildWhole,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kGolBf)
