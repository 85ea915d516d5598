// SSH/BKS stream bank (PS2): the SSH header file lists the streams of the BKS
// bank in 2048-byte sectors. The SSH carries no signature. Little-endian:
//
//   +22         u16 stream count N
//   +24         u32 offset of the table T
//   +T + 8i     record i: u16 start sector, u16 length in sectors, 4 bytes
//
// A stream's length is whole sectors: a rebuilt size rounds up, and a start
// or length past 16 bits of sectors has no place in the table.
#include "PluginExports.h"

namespace {

constexpr std::uint64_t kCountField = 22;
constexpr std::uint64_t kTableOffsetField = 24;
constexpr std::uint32_t kSector = 2048;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .width = 2, .unit = kSector, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 2, .width = 2, .unit = kSector, .fit = kelvo::Fit::RoundUp},
};
constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kFields};

constexpr kelvo::FixedTable kTable = {.countField = kCountField,
                                      .countWidth = 2,
                                      .tableField = kTableOffsetField,
                                      .what = "the stream table",
                                      .nameFormat = "file%04u.vag"};

constexpr kelvo::PluginDescriptor kBlackSshBks = {
    .displayName = "PS2 Black stream *.ssh | *.bks",
    .bigFileFilter = KELVO_FILTER("BKS File(*.BKS)", "*.BKS"),
    .tableFileFilter = KELVO_FILTER("SSH File(*.SSH)", "*.SSH"),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".bks", .tableFileExtension = ".ssh"},
    .table = &kTable,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kBlackSshBks)
