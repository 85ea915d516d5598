// Syphon Filter HOG (PS2): a table of N + 1 offsets, where each entry ends
// where the next begins, and the entries' names one after another.
// Little-endian:
//
//   +4    u32 entry count N
//   +8    u32 T: offset of the offset table
//   +12   u32 NT: offset of the names (NUL-terminated, in entry order)
//   +16   u32 data base B: the offsets count from B
//   T     N + 1 u32 offsets; offset N closes the last entry
//
// The rebuild stores only offsets: each entry's size follows from the next
// one, and the closing offset from the rebuilt file's length.
#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "MessagePump.h"
#include "PluginExports.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableField = 8;
constexpr std::uint64_t kNamesField = 12;
constexpr std::uint64_t kDataBaseField = 16;

// An entry's slot holds its start from the data base; its size follows from the next slot.
constexpr kelvo::RecordField kStartField[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .base = {.field = kDataBaseField}},
};
constexpr kelvo::RecordLayout kSlot = {.size = 4, .fields = kStartField};

struct HogDirectory {
    std::uint32_t count;
    std::uint64_t table;
    std::uint64_t names;
    std::uint64_t dataBase;

    std::uint64_t ClosingSlot() const { return table + 4 * std::uint64_t{count}; }
};

HogDirectory ReadDirectory(kelvo::InputFile& hog)
{
    HogDirectory directory{hog.U32LE(kCountField), hog.U32LE(kTableField), hog.U32LE(kNamesField),
                           hog.U32LE(kDataBaseField)};
    hog.CheckTable(directory.table, std::uint64_t{directory.count} + 1, 4, "the offset table");
    return directory;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& hog = context.Input();
    const HogDirectory directory = ReadDirectory(hog);

    std::uint64_t nameCursor = directory.names;
    std::uint32_t start = hog.U32LE(directory.table);
    for (std::uint32_t i = 0; i < directory.count; ++i) {
        const std::uint64_t slot = directory.table + 4 * std::uint64_t{i};
        const std::uint32_t end = hog.U32LE(slot + 4);
        if (end < start)
            kelvo::FailDamaged(hog.Path(), "offset " + std::to_string(i + 1) + " lies before offset " +
                                               std::to_string(i) + ": an entry would end before it begins");
        LbaListEntry entry = kelvo::ReadRecord(hog, slot, kSlot, i);
        entry.fileSize = end - start;
        entry.fileName = hog.String(nameCursor);
        nameCursor += entry.fileName.size() + 1;
        std::replace(entry.fileName.begin(), entry.fileName.end(), '/', '\\');
        context.Entries().Add(std::move(entry));
        start = end;
        PumpMessages();
    }
}

// The closing offset goes into the slot after the last entry's, as the
// rebuilt header counts them, so that the last entry reaches to the end of the
// file however many lines the relink list holds. The directory must lie in
// the head the rebuild kept.
void WriteClosingOffset(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    kelvo::InputFile hog;
    if (!hog.Open(context.TargetPath()))
        kelvo::FailOpening("Code 401 - Error Opening %s", context.TargetPath(), hog.Problem());
    const HogDirectory directory = ReadDirectory(hog);
    std::uint64_t namesEnd = directory.names;
    for (std::uint32_t i = 0; i < directory.count; ++i)
        namesEnd += hog.String(namesEnd).size() + 1;
    kelvo::RequireDirectoryInHead(context, lines, std::max(directory.ClosingSlot() + 4, namesEnd));

    const std::uint64_t size = context.TargetSize();
    if (size < directory.dataBase || size - directory.dataBase > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! %s is %llu bytes long: its end cannot be stored as an offset from the data "
                    "base %08llX",
                    context.TargetPath().c_str(), static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(directory.dataBase));
    unsigned char closing[4];
    kelvo::StoreLE32(closing, static_cast<std::uint32_t>(size - directory.dataBase));
    context.Write(kelvo::RelinkLine{}, directory.ClosingSlot(), closing, sizeof closing);
}

constexpr kelvo::PluginDescriptor kSyphonHog = {
    .displayName = "PS2 Syphon Filter The Omega Strain *.HOG",
    .bigFileFilter = KELVO_FILTER("HOG File(*.HOG)", "*.HOG"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kSlot,
    .afterLines = WriteClosingOffset,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kSyphonHog)
