// Fighting For One Piece (PS2, SLPS_255.45): the directory of the FOA data
// file lies inside the executable, between 4023632 and 4077708, in records
// with gaps between them:
//
//   record (12 bytes)                     <- LbaPos
//     +0  u32 name address (the name lies at address - 0xFF000 in the file,
//         NUL-terminated, '/' between folders)
//     +4  u32 size (bytes)
//     +8  u32 start (2048-byte sectors)
//
// A record of size FFFFFFFF is a hole; a name address of 0 is a gap word,
// and the next record is looked for 4 bytes on. Entries are listed by start
// and numbered in that order ("000012-name").
#include "ExecutableTable.h"
#include "ExtractContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kScanStart = 4023632;
constexpr std::uint64_t kScanEnd = 4077708;
constexpr std::uint32_t kHole = 0xFFFFFFFF;
constexpr std::uint32_t kNameBase = 0xFF000;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::StartLba, .offset = 8, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
};
constexpr kelvo::RecordLayout kRecord = {.size = 0, .fields = kFields};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& exe = context.Input();

    std::vector<LbaListEntry> found;
    // Every step moves on by 4 or 12 bytes, so the scan ends a record past kScanEnd.
    for (std::uint64_t p = kScanStart;;) {
        const std::uint32_t nameAddress = exe.U32LE(p);
        const bool hole = exe.U32LE(p + 4) == kHole;
        if (!hole && nameAddress == 0) {
            if (p > kScanEnd)
                break;
            p += 4;
            continue;
        }
        if (!hole) {
            LbaListEntry entry = kelvo::ReadRecord(exe, p, kRecord, found.size());
            entry.fileName = kelvo::exetable::NameAt(exe, nameAddress, kNameBase, found.size());
            found.push_back(std::move(entry));
        }
        p += 12;
        if (p >= kScanEnd)
            break;
    }

    std::stable_sort(found.begin(), found.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i].fileName = kelvo::FormatEntryName("%06zu-%s", i, found[i].fileName.c_str());
        context.Entries().Add(std::move(found[i]));
    }
}

constexpr kelvo::PluginDescriptor kOnePieceFoa = {
    .displayName = "PS2 Fighting For One Piece *.ELF|*.FOA",
    .bigFileFilter = KELVO_FILTER("FILES File(*.FOA)", "*.FOA"),
    .tableFileFilter = KELVO_FILTER("SLPS_255.45 File(*.45)", "*.45"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .trailer = kelvo::exetable::kTrailer,
    .extract = ListEntries,
    .magic = kelvo::exetable::kElfMagic,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kOnePieceFoa)
