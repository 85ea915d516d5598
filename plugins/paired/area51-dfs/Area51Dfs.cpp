// Area 51 (PS2): the data file ".000" holds only entry data; its directory is
// the DFS table file. The walk reads only the table.
//
//   +0   "SFDX"     +20  u32 entry count N
//   +36  u32 entry table T (24-byte records)     +44  u32 string pool S
//   record: u32 name part 1, u32 name part 2, u32 (kept), u32 name part 3
//           (offsets into the pool), u32 start, u32 size
// Every name starts with the pool's first string. When S is 62200 the start
// and size of a record are the 8 bytes in front of it.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kCountField = 20;
constexpr std::uint64_t kTableOffsetField = 36;
constexpr std::uint64_t kPoolOffsetField = 44;
constexpr std::uint64_t kRecordSize = 24;
// Start and size: 16 bytes into the record, or the 8 bytes in front of it.
constexpr kelvo::RecordLayout kStartAndSize = {.size = 8, .fields = kelvo::kStartAndSizeFields};
constexpr std::uint32_t kShiftedFieldsPool = 62200;

std::string PoolString(kelvo::InputFile& dfs, std::uint64_t pool, std::uint32_t offset)
{
    std::string text = dfs.String(pool + offset);
    // ':' cannot stand in a file name on every system the files travel to.
    std::replace(text.begin(), text.end(), ':', '$');
    return text;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dfs = context.Input();
    const std::uint32_t count = dfs.U32LE(kCountField);
    const std::uint64_t table = dfs.U32LE(kTableOffsetField);
    const std::uint64_t pool = dfs.U32LE(kPoolOffsetField);
    dfs.CheckTable(table, count, kRecordSize, "the entry table");
    if (count == 0)
        return;
    const std::string prefix = PoolString(dfs, pool, 0);
    const bool shiftedFields = pool == kShiftedFieldsPool;
    if (shiftedFields && table < 8)
        kelvo::FailDamaged(dfs.Path(), "the first entry's start and size lie before the start of the file");

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = table + kRecordSize * i;
        const std::uint64_t fields = shiftedFields ? record - kStartAndSize.size : record + 16;
        LbaListEntry entry = kelvo::ReadRecord(dfs, fields, kStartAndSize, i);
        entry.fileName = prefix + PoolString(dfs, pool, dfs.U32LE(record)) +
                         PoolString(dfs, pool, dfs.U32LE(record + 4)) +
                         PoolString(dfs, pool, dfs.U32LE(record + 12));
        if (entry.fileName.size() > kelvo::kMaxNameLength)
            kelvo::FailDamaged(dfs.Path(), "an entry name is longer than a list line can hold");
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kArea51Dfs = {
    .displayName = "PS2 Area51 *.DFS | *.000",
    .bigFileFilter = KELVO_FILTER("000 File(*.000)", "*.000"),
    .tableFileFilter = KELVO_FILTER("DFS File(*.DFS)", "*.DFS"),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "SFDX Header", .bigFileExtension = ".000", .tableFileExtension = ".dfs"},
    .extract = ListEntries,
    .magic = {.bytes = "SFDX"},
    .record = kStartAndSize,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kArea51Dfs)
