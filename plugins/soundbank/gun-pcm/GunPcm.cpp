// Gun PCM sound data (Xbox): a table file (DAT) and numbered part files
// (xxx0.WAD, xxx1.WAD, ...); each record names the part that holds its entry.
// Little-endian:
//
//   +0          "PDAW"
//   +8          u32 entry count N
//   +20 + 36i   entry record i: u32 part, u32 offset in that part, u32 size,
//               24 bytes not used
//
// The list's FileID is the part; the index's first record marks the set as
// multi-part. The program names a part file by one digit in place of the big
// file's last character, so parts from 10 on have no file it could open.
// The rebuilt WAD holds every entry, so the rebuild moves each one into part 0.
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kRecordTableOffset = 20;
constexpr std::uint32_t kMultiPartWord = 5;

constexpr kelvo::RecordField kFields[] = {
    // The part goes back as 0, not as the list's FileID.
    {.value = kelvo::ListValue::FileId, .offset = 0, .use = kelvo::FieldUse::ListOnly},
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 36, .fields = kFields};

constexpr kelvo::FixedTable kTable = {
    .countField = kCountField,
    .tableOffset = kRecordTableOffset,
    .nameFormat = "file%04u.vag",
    .multiPartWord = kMultiPartWord,
};

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const unsigned char partZero[4] = {};
    context.Write(line, line.values.lbaPos, partZero, sizeof partZero);
    kelvo::WriteRecord(context, line, kRecord);
}

constexpr kelvo::PluginDescriptor kGunPcm = {
    .displayName = "XBOX Gun PCM *.DAT |*.WAD",
    .bigFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*0.WAD"),
    .tableFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "PDAW Header", .bigFileExtension = ".wad", .tableFileExtension = ".dat"},
    .magic = {.bytes = "PDAW"},
    .table = &kTable,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kGunPcm)
