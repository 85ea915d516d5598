// Legend of Heroes (PSP): the "...DAT.BIN" file holds only entry data; its
// directory is the "...TBL.BIN" file, a header and 8-byte records up to the
// end of the file. Records carry no names: listed entries are numbered, and
// two number ranges hold sound (.VAG) and movies (.PMF).
//
//   +0    "GVF" 00
//   +4    144 bytes (kept)
//   +148  records: u32 start (bytes; 0 marks an empty record), u32 size
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

namespace {

constexpr std::uint64_t kTableOffset = 148;
constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kelvo::kStartAndSizeFields};

const char* ExtensionOf(std::uint32_t number)
{
    if (number > 648 && number < 737)
        return ".VAG";
    if (number > 2326 && number < 2332)
        return ".PMF";
    return ".DAT";
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& tbl = context.Input();
    if (tbl.Size() < kTableOffset)
        kelvo::FailDamaged(tbl.Path(), "it ends inside its 148-byte header");
    if ((tbl.Size() - kTableOffset) % kRecord.size != 0)
        kelvo::FailDamaged(tbl.Path(), "it ends inside an 8-byte record of its table");

    std::uint32_t listed = 0;
    for (std::uint64_t record = kTableOffset; record < tbl.Size(); record += kRecord.size) {
        LbaListEntry entry = kelvo::ReadRecord(tbl, record, kRecord, listed);
        if (entry.startLba == 0)
            continue;
        entry.fileName = kelvo::FormatEntryName("file%04u%s", listed, ExtensionOf(listed));
        ++listed;
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kLohTblDat = {
    .displayName = "psp Legend Of Heroes *TBL.BIN| *DAT.BIN",
    .bigFileFilter = KELVO_FILTER("DAT.BIN File(*DAT.BIN)", "*DAT.BIN"),
    .tableFileFilter = KELVO_FILTER("TBL.BIN File(*TBL.BIN)", "*TBL.BIN"),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .magic = {.bytes = std::string_view("GVF\0", 4)},
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kLohTblDat)
