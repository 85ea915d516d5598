// Finny the Fish wave banks (Xbox): the directory lies in a header file
// (XWH) beside the wave data (XWB); only the XWH is read. Little-endian:
//
//   +0           "RXWS"
//   +20          u32 V: names count from B = V + 48
//   +32          u32 entry count N
//   +52 + 28i    entry record i: u32 offset in the XWB, u32 size, 20 bytes
//   B + 4(i+1)   u32 name offset of entry i, from B
//   B + offset   the name, ended by a NUL or a blank
//
// The rebuild patches the first eight bytes of each record in a NEW- copy of
// the XWH; the rest of the records and the names stay as they were.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "PluginFileNames.h"
#include "RecordAccess.h"

namespace {

constexpr std::uint64_t kNameBaseField = 20;
constexpr std::uint64_t kNameBaseBias = 48;
constexpr std::uint64_t kCountField = 32;
constexpr std::uint64_t kRecordTable = 52;
constexpr kelvo::RecordLayout kRecord = {.size = 28, .fields = kelvo::kStartAndSizeFields};

// Cutting at the blank can give two entries one name; the list writer then
// makes the later ones unique, so no sound overwrites another.
std::string NameAt(kelvo::InputFile& xwh, std::uint64_t offset, std::uint32_t entry)
{
    std::string name;
    for (std::uint64_t at = offset;; ++at) {
        if (name.size() == kelvo::kMaxNameLength)
            kelvo::FailDamaged(xwh.Path(), "the name of entry " + std::to_string(entry) + " has no end");
        const char c = static_cast<char>(xwh.U8(at));
        if (c == '\0' || c == ' ')
            return name;
        name += c;
    }
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& xwh = context.Input();
    const std::uint64_t nameBase = xwh.U32LE(kNameBaseField) + kNameBaseBias;
    const std::uint32_t count = xwh.U32LE(kCountField);
    xwh.CheckTable(kRecordTable, count, kRecord.size, "the entry table");
    // The first name offset sits one word behind the name base.
    xwh.CheckTable(nameBase + 4, count, 4, "the name offsets");

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(xwh, kRecordTable + kRecord.size * i, kRecord, i);
        const std::uint64_t nameOffset = xwh.U32LE(nameBase + 4 * (std::uint64_t{i} + 1));
        entry.fileName = NameAt(xwh, nameBase + nameOffset, i) + ".RXWS";
        context.Entries().Add(std::move(entry));
    }
    // Rebuild File keeps the XWB up to the first entry it lists.
    context.Entries().SortByStartLba();
}

// REBUILDLBA names a missing file with the same texts as EXTRACTLBA.
void RebuildWithListingTexts(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments);

constexpr kelvo::PluginDescriptor kCommon = {
    .displayName = "XBOX Finny The Fish *.XWB|*XWH",
    .bigFileFilter = KELVO_FILTER("XWB File(*.XWB)", "*.XWB"),
    .tableFileFilter = KELVO_FILTER("XWH File(*.XWH)", "*.XWH"),
    .padding = 16,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "RXWS Header", .bigFileExtension = ".xwb", .tableFileExtension = ".xwh"},
    .extract = ListEntries,
    .magic = {.bytes = "RXWS"},
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

constexpr kelvo::PluginDescriptor WithWholeRebuild(kelvo::PluginDescriptor descriptor)
{
    descriptor.rebuildWhole = RebuildWithListingTexts;
    // kCommon's rebuild copies the table; this one only hands over to it.
    descriptor.tableCopy = kelvo::TableCopy::None;
    return descriptor;
}

constexpr kelvo::PluginDescriptor kFinnyXwb = WithWholeRebuild(kCommon);

void RebuildWithListingTexts(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 100a - Error No BigFile Selected ",
                              "Code 100b - Error No TableFile Selected ");
    kelvo::RunRebuildLba(kCommon, arguments);
}

} // namespace

KELVO_TWO_FILE_PLUGIN(kFinnyXwb)
