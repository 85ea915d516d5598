// Conan (PS2): the DAT file holds only entry data; its directory is the HED
// file, 44-byte records from offset 0 to the end of the file (a shorter rest
// is no record). The first record's name area begins with "dmap".
//
//   record: u32 start (bytes), u32 size, 32-byte name (NUL-terminated,
//           '/' between folders), u32 used flag (0: not listed)
//
// Listed names get the number of the listed entry in front ("0003-name"), so
// the numbers have no gaps where unused records lie between.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

namespace {

constexpr std::uint64_t kMagicOffset = 8;
constexpr kelvo::RecordLayout kRecord = {.size = 44, .fields = kelvo::kStartAndSizeFields};
constexpr std::uint64_t kNameField = 8;
constexpr std::size_t kNameWidth = 32;
constexpr std::uint64_t kUsedField = 40;

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& hed = context.Input();
    const std::uint64_t records = hed.Size() / kRecord.size;
    std::uint32_t listed = 0;
    for (std::uint64_t k = 0; k < records; ++k) {
        const std::uint64_t record = kRecord.size * k;
        if (hed.U32LE(record + kUsedField) == 0)
            continue;
        LbaListEntry entry = kelvo::ReadRecord(hed, record, kRecord, listed);
        std::string name = hed.NameInField(record + kNameField, kNameWidth);
        kelvo::ToListName(name);
        entry.fileName = kelvo::FormatEntryName("%04u-%s", listed++, name.c_str());
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kConanHedDat = {
    .displayName = "PS2 CONAN *.HED|*.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .tableFileFilter = KELVO_FILTER("HED File(*.HED)", "*.HED"),
    .openMode = kOpenModeTableNamesLists,
    // The processing-kind field reads empty; its byte 10 has always held 0x02.
    .trailer = {.processingKind = "\0\0\0\0\0\0\0\0\0\0\x02",
                .headerTag = "dmap Header",
                .bigFileExtension = ".dat",
                .tableFileExtension = ".hed"},
    .extract = ListEntries,
    .magic = {.offset = kMagicOffset, .bytes = "dmap"},
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kConanHedDat)
