// EA BIG/VIV (PS2): a header and a table of variable-length records, its
// numbers big-endian, then the data:
//
//   +0       "BIG", then a version character ('5' shifts the table by one
//            byte and adds one byte behind every name)
//   +4       u32 archive length, little- or big-endian (rewritten on rebuild
//            in the byte order the original used)
//   +8       u32 BE entry count N
//   +16/+17  N records: u32 BE offset, u32 BE size, NUL-terminated name
//
// The rebuilt file keeps only the bytes before its first entry, so a table
// reaching past that is refused on rebuild instead of being cut off.
#include "PluginExports.h"

#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "RebuildContext.h"
#include "RebuiltFileReading.h"
#include "RecordAccess.h"

#include <bit>
#include <limits>

namespace {

constexpr kelvo::HeaderMagic kMagic = {.bytes = "BIG"};
constexpr std::uint64_t kLengthField = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffset = 16;
constexpr char kShiftedVersion = '5';

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .order = std::endian::big},
    {.value = kelvo::ListValue::FileSize, .offset = 4, .order = std::endian::big},
};
constexpr kelvo::RecordLayout kRecord = {.size = 0, .fields = kFields};
constexpr std::uint64_t kNumbers = 8;

struct BigTable {
    std::vector<LbaListEntry> entries;
    std::uint64_t end = 0;  // behind the last record
};

BigTable ReadTable(kelvo::InputFile& big)
{
    const bool shifted = big.U8(3) == kShiftedVersion;
    const std::uint64_t extraByte = shifted ? 1 : 0;
    const std::uint32_t count = big.U32BE(kCountField);
    std::uint64_t record = kTableOffset + extraByte;
    // A record holds at least its numbers and the name's NUL.
    big.CheckTable(record, count, kNumbers + 1 + extraByte, "the entry table");

    BigTable table;
    table.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(big, record, kRecord, i);
        entry.fileName = big.String(record + kNumbers);
        record += kNumbers + entry.fileName.size() + 1 + extraByte;
        kelvo::ToListName(entry.fileName);
        table.entries.push_back(std::move(entry));
        PumpMessages();
    }
    table.end = record;
    return table;
}

void ListEntries(kelvo::ExtractContext& context)
{
    for (LbaListEntry& entry : ReadTable(context.Input()).entries)
        context.Entries().Add(std::move(entry));
}

// The new length goes in the byte order the original's length field used:
// little-endian when it held the original's length so, big-endian otherwise.
void StoreLengthAndKeepTable(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    const std::string& bigPath = context.Paths().bigFile;
    kelvo::InputFile original;
    if (!original.Open(bigPath))
        kelvo::Fail("Code 405- Error Opening %s", bigPath.c_str());
    const bool littleEndian =
        original.Size() >= kLengthField + 4 && original.U32LE(kLengthField) == original.Size();

    if (!lines.empty()) {
        kelvo::InputFile rebuilt;
        kelvo::OpenRebuiltForWalk(context, rebuilt, kMagic);
        kelvo::RequireDirectoryInHead(context, lines, ReadTable(rebuilt).end);
    }

    const std::uint64_t length = context.TargetSize();
    if (length > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! %s is %llu bytes long, more than its header's 32-bit length field holds",
                    context.TargetPath().c_str(), static_cast<unsigned long long>(length));
    unsigned char field[4];
    if (littleEndian)
        kelvo::StoreLE32(field, static_cast<std::uint32_t>(length));
    else
        kelvo::StoreBE32(field, static_cast<std::uint32_t>(length));
    context.Write(kelvo::RelinkLine{}, kLengthField, field, sizeof field);
}

constexpr kelvo::PluginDescriptor kEaBigViv = {
    .displayName = "PS2 EA Generic *.viv|*.big",
    .bigFileFilter = KELVO_FILTER("EA big/viv File(*.BIG,*.VIV)", "*.BIG;*.VIV"),
    .padding = 64,
    .trailer = {.headerTag = "BIG Header"},
    .extract = ListEntries,
    .magic = kMagic,
    .record = kRecord,
    .afterLines = StoreLengthAndKeepTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kEaBigViv)
