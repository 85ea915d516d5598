// Midnight Club 3 DAT (PS2, PSP): a 2048-byte header block, a table of
// 16-byte records, a name area of packed names (PackedName.h) and the entry
// data, each entry stored plain or as a raw deflate stream. Little-endian:
//
//   +0            "Dave"
//   +4            u32 record count N
//   +8            u32 start of the name area, counted from 2048
//   +2032         u32 end of record 0's packed name (its predecessor word)
//   +2048 + 16i   u32 name offset (from the name area), u32 data offset,
//                 u32 plain size, u32 stored size
//
// Names lie in reverse record order: record i's packed name runs from its
// name offset up to record i - 1's (the word right before its record). A
// record that repeats the name offset before it repeats that name too, and
// gets "_0001", "_0002", ... before its extension; a predecessor word of 0
// means 50 bytes. Plain size = stored size means a stored entry; records
// whose sizes are both 0 are not listed, but their names still count.
//
// The list's fourth column is the plain size, the fifth 0000FFFF for a
// deflated entry: the program inflates and deflates those itself. REBUILDLBA
// writes the new offset, plain size and stored size into the record; a stored
// entry gets its stored size in both.
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "PackedName.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kNameAreaField = 8;
constexpr std::uint64_t kHeaderBlock = 2048;
constexpr std::uint64_t kFirstPredecessor = 2032;
constexpr std::uint32_t kNoPredecessorLength = 50;
// Enough for any name a list line can hold, so a wrapped length reads no more.
constexpr std::uint32_t kLongestPackedName = 1024;
constexpr std::uint32_t kDeflatedMark = 0xFFFF;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileId, .offset = 8},    // plain size
    {.value = kelvo::ListValue::FileSize, .offset = 12}, // stored size
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields, .lbaPos = 4};

// The packed bytes, cut at the end of the file.
std::vector<unsigned char> PackedBytes(kelvo::InputFile& dat, std::uint64_t start, std::uint32_t length)
{
    const std::uint64_t left = start < dat.Size() ? dat.Size() - start : 0;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min<std::uint64_t>({length, left, kLongestPackedName})));
    if (!bytes.empty())
        dat.Read(start, bytes.data(), bytes.size());
    return bytes;
}

// "cars\car.dat" with repeat 1 becomes "cars\car_0001.dat".
std::string RepeatName(const std::string& name, unsigned repeat)
{
    const std::size_t folderEnd = name.rfind('\\') == std::string::npos ? 0 : name.rfind('\\') + 1;
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < folderEnd)
        dot = name.size();
    return name.substr(0, dot) + kelvo::FormatEntryName("_%04u", repeat) + name.substr(dot);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dat = context.Input();
    const std::uint32_t count = dat.U32LE(kCountField);
    const std::uint64_t nameArea = kHeaderBlock + dat.U32LE(kNameAreaField);
    dat.CheckRange(0, kHeaderBlock, "the header block");
    dat.CheckTable(kHeaderBlock, count, kRecord.size, "the record table");

    std::string previousName;
    std::uint32_t length = kNoPredecessorLength;  // record 0 has no earlier length to repeat
    unsigned repeat = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kHeaderBlock + kRecord.size * std::uint64_t{i};
        const std::uint32_t predecessor = dat.U32LE(record - kHeaderBlock + kFirstPredecessor);
        const std::uint32_t nameOffset = dat.U32LE(record);
        const bool repeated = predecessor == nameOffset;
        if (repeated) {
            ++repeat;
        } else {
            length = predecessor - nameOffset;
            repeat = 0;
        }
        if (predecessor == 0)
            length = kNoPredecessorLength;

        const auto packed = PackedBytes(dat, nameArea + nameOffset, length);
        std::string name = mc3::DecodePackedName(packed, previousName);
        std::replace(name.begin(), name.end(), '/', '\\');
        if (repeated)
            name = RepeatName(name, repeat);

        LbaListEntry entry = kelvo::ReadRecord(dat, record, kRecord, i);
        if (entry.fileId == 0 && entry.fileSize == 0)
            continue;
        entry.hashString = entry.fileId != entry.fileSize ? kDeflatedMark : 0;
        // A name that decodes to nothing could not be extracted.
        entry.fileName = name.empty() ? kelvo::FormatEntryName("file%06u.dat", i) : std::move(name);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

void WriteRecordOfLine(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::RelinkLine written = line;
    // A stored entry keeps one size in both fields: sizes that differ would
    // make the game (and the next listing) take its bytes for a deflate stream.
    if (line.values.hashString == 0)
        written.values.fileId = line.values.fileSize;
    kelvo::WriteRecord(context, written, kRecord);
}

// Rebuild File keeps only the bytes before the first entry: the header, the
// table and the names must all lie there, or entry data would replace them.
void RequireDirectoryBeforeEntries(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    if (lines.empty())
        return;
    const auto word = [&context](std::uint64_t offset) { return context.TargetU32LE(offset); };
    // Names lie in reverse record order, so record 0's name ends the area.
    const std::uint64_t tableEnd = kHeaderBlock + kRecord.size * std::uint64_t{word(kCountField)};
    const std::uint64_t namesEnd = kHeaderBlock + std::uint64_t{word(kNameAreaField)} + word(kFirstPredecessor);
    kelvo::RequireDirectoryInHead(context, lines, std::max(tableEnd, namesEnd));
}

constexpr kelvo::PluginDescriptor kMc3Dat = {
    .displayName = "PS2 PSP Midnight Club 3 |*.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .listColumns = 5,
    .trailer = {.compressionLevel = "-1",
                .compressionMode = "MODE2",
                .processingKind = "ZENC",
                .headerTag = "Dave Header",
                .listSuffix = "-LIB.TXT"},
    .extract = ListEntries,
    .magic = {.bytes = "Dave"},
    .record = kRecord,
    .rebuildLine = WriteRecordOfLine,
    .afterLines = RequireDirectoryBeforeEntries,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kMc3Dat)
