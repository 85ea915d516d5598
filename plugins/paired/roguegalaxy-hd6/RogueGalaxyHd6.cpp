// Rogue Galaxy (PS2): the DAT file holds only entry data; its directory is the
// HD6 file, 8-byte records whose names are runs of tokens that pick strings
// out of a shared pool of name fragments.
//
//   +0    "HD6"
//   +4    u32 F: fragment pool, NUL-terminated strings numbered from 0
//   +20   u32 B: name tokens
//   +36   u32 one more than the records listed
//   +40   u32 R0: records
//           +0  u16 low 16 bits of the name's token offset from B
//           +2  u24 start (512-byte units) plus the wrap count W  <- LbaPos
//           +5  u24 size (16-byte units)
//
// W counts how often the u16 has dropped from one record to the next: the
// name lies at B + u16 + 65536 W, and W travels as the list's FileID so the
// rebuild can add it back to the start. A name is a run of tokens ended by a
// 0 byte: a byte below 0x80 is a token of its own, a byte from 0x80 on makes
// token (byte & 0x7F) + 128 * next byte. In the fragments '/' separates
// folders and the bytes 0x7B to 0xFF stand for the letters a to z. The last
// record's name gets ".dupe".
#include "BinaryFile.h"
#include "ExtractContext.h"
#include "MagicCheck.h"
#include "NumberedStrings.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "WorkFiles.h"

#include <limits>
#include <string>

namespace {

constexpr std::uint64_t kPoolField = 4;
constexpr std::uint64_t kTokenAreaField = 20;
constexpr std::uint64_t kCountPlusOneField = 36;
constexpr std::uint64_t kRecordTableField = 40;
constexpr std::uint64_t kWrapSpan = 65536;
constexpr std::uint32_t kStartUnit = 512;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 2, .width = 3, .unit = kStartUnit, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 5, .width = 3, .unit = 16},
};
constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kFields, .lbaPos = 2};

void AppendFolded(std::string& name, const std::string& fragment)
{
    for (char c : fragment) {
        auto byte = static_cast<unsigned char>(c);
        while (byte >= 0x7B)
            byte -= 26;
        name += byte == '/' ? '\\' : static_cast<char>(byte);
    }
}

std::string DecodeName(kelvo::InputFile& hd6, kelvo::NumberedStrings& fragments, std::uint64_t at,
                       std::uint64_t record)
{
    const auto refuse = [&](const char* why) {
        kelvo::FailDamaged(hd6.Path(), "the name of record " + std::to_string(record) + " " + why);
    };
    std::string name;
    for (std::size_t tokens = 0;; ++tokens) {
        const std::uint8_t first = hd6.U8(at++);
        if (first == 0)
            return name;
        // Every token adds a fragment, so a longer run is no name a list can hold.
        if (tokens == kelvo::kMaxNameLength)
            refuse("has more tokens than a list line holds");
        std::uint32_t token = first;
        if (first >= 0x80)
            token = (first & 0x7Fu) + 128u * hd6.U8(at++);
        AppendFolded(name, fragments.At(token, "fragment"));
        if (name.size() > kelvo::kMaxNameLength)
            refuse("is longer than a list line holds");
    }
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& hd6 = context.Input();
    const std::string& dat = context.Paths().bigFile;
    BinaryFile data;
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkInput(dat, data, size, problem))
        kelvo::FailOpening("Code 101a - Error Opening %s", dat, problem);
    // Checked only once the data file is known to be there.
    kelvo::RequireMagic(hd6, {.bytes = "HD6"});
    kelvo::NumberedStrings fragments(hd6, hd6.U32LE(kPoolField));
    const std::uint64_t tokens = hd6.U32LE(kTokenAreaField);
    // A count word of 0 would make the count wrap: it lists nothing.
    const std::uint32_t countWord = hd6.U32LE(kCountPlusOneField);
    const std::uint64_t count = countWord == 0 ? 0 : countWord - 1;
    const std::uint64_t table = hd6.U32LE(kRecordTableField);
    hd6.CheckTable(table, count, kRecord.size, "the record table");

    std::uint16_t lastLow = 0;
    std::uint32_t wraps = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t record = table + kRecord.size * i;
        const std::uint16_t low = hd6.U16LE(record);
        if (low < lastLow)
            ++wraps;
        lastLow = low;

        LbaListEntry entry = kelvo::ReadRecord(hd6, record, kRecord, i);
        if (entry.startLba / kStartUnit < wraps)
            kelvo::FailDamaged(hd6.Path(), "the start field of record " + std::to_string(i) + " is smaller than its " +
                                               "wrap count " + std::to_string(wraps));
        entry.startLba -= wraps * kStartUnit;
        entry.fileId = wraps;
        entry.fileName = DecodeName(hd6, fragments, tokens + low + kWrapSpan * wraps, i);
        if (i + 1 == count)
            entry.fileName += ".dupe";
        context.Entries().Add(std::move(entry));
    }
}

// The start field holds the start plus the record's wrap count.
void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const std::uint64_t stored = line.values.startLba + std::uint64_t{kStartUnit} * line.values.fileId;
    if (stored > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! the start %08X of line %ld of %s with its wrap count %u does not fit its "
                    "24-bit field in %s",
                    line.values.startLba, line.number, context.Paths().relinkList.c_str(), line.values.fileId,
                    context.Paths().newPatched.c_str());
    kelvo::RelinkLine withWraps = line;
    withWraps.values.startLba = static_cast<std::uint32_t>(stored);
    kelvo::WriteRecord(context, withWraps, kRecord);
}

constexpr kelvo::PluginDescriptor kRogueGalaxyHd6 = {
    .displayName = "PS2 Rogue Galaxy V1.1 FullName *.HD6 | *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .tableFileFilter = KELVO_FILTER("HD6 File(*.HD6)", "*.HD6"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "HD6 Header", .bigFileExtension = ".dat", .tableFileExtension = ".hd6"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kRogueGalaxyHd6)
