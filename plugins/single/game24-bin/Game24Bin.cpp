// GAMEDATA (PS2, "24"): a table of 40-byte records giving each entry's start
// sector and name; an entry ends where the next begins, the last one at the
// archive's last whole sector. Little-endian:
//
//   +0           "TOCS"
//   +4           u32 entry count N
//   +8 + 40i     u32 (kept), u32 start sector S, 32-byte name (blank or NUL ends it)
//
// Every entry is itself a container whose sector table holds absolute sectors
// of the archive, so a moved entry's table moves with it:
//
//   S * 2048 +4    u32 A: sector records      +8  u32 B: 20-byte records
//            +16   A records of 8 bytes: a 24-bit sector, 5 bytes kept
//   then B * 20 bytes; the payload starts on the sector after this header.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SectorArithmetic.h"
#include "StepConstants.h"

#include <string>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffset = 8;
constexpr std::uint64_t kNameField = 8;
constexpr std::size_t kNameWidth = 32;

constexpr kelvo::RecordField kStartField[] = {{.value = kelvo::ListValue::StartLba, .offset = 4}};
constexpr kelvo::RecordLayout kRecord = {.size = 40, .fields = kStartField};

// The sector table at the start of each entry.
constexpr std::uint64_t kRecordCounts = 4;  // u32 A, u32 B
constexpr std::uint64_t kSectorRecords = 16;
constexpr std::uint64_t kSectorRecordSize = 8;
constexpr std::uint64_t kTrailingRecordSize = 20;
constexpr int kSectorWidth = 3;

std::uint64_t LoadSector(const unsigned char* record)
{
    return kelvo::LoadUnsigned(record, kSectorWidth, std::endian::little);
}

std::uint32_t ListedSize(kelvo::InputFile& bin, std::uint32_t index, std::uint64_t start, std::uint64_t end)
{
    if (end < start || (end - start) * kSectorSize > UINT32_MAX)
        kelvo::FailDamaged(bin.Path(), "entry " + std::to_string(index) + " runs from sector " + std::to_string(start) +
                                           " to sector " + std::to_string(end) + ", which no list size can hold");
    return static_cast<std::uint32_t>((end - start) * kSectorSize);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    const std::uint32_t count = bin.U32LE(kCountField);
    bin.CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    const std::uint64_t sectors = bin.Size() / kSectorSize;

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kTableOffset + kRecord.size * std::uint64_t{i};
        LbaListEntry entry = kelvo::ReadRecord(bin, record, kRecord, i);
        const std::uint64_t end = i + 1 < count ? bin.U32LE(record + kRecord.size + kStartField[0].offset) : sectors;
        entry.fileSize = ListedSize(bin, i, entry.startLba, end);
        entry.fileName = bin.NameInField(record + kNameField, kNameWidth);
        entry.fileName.resize(std::min(entry.fileName.size(), entry.fileName.find(' ')));
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
}

// The moved entry's sector records keep their distances, the first one
// pointing at the sector behind the entry's header. Only a table that lies
// wholly inside the entry is touched: an entry too small for the table its
// first words declare is not such a container, and its bytes stay as they are.
void RebaseSectorTable(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const std::uint32_t start = line.values.startLba;
    const std::uint64_t entry = std::uint64_t{start} * kSectorSize;
    const std::uint64_t size = line.values.fileSize;
    if (size < kSectorRecords + kSectorRecordSize)
        return;
    unsigned char counts[8];
    context.ReadTarget(entry + kRecordCounts, counts, sizeof counts);
    const std::uint64_t records = kelvo::LoadLE32(counts);
    const std::uint64_t header =
        kSectorRecords + kSectorRecordSize * records + kTrailingRecordSize * kelvo::LoadLE32(counts + 4);
    if (records == 0 || header > size)
        return;
    const std::uint64_t headerSectors = kelvo::SectorsFor(header);

    std::string table(static_cast<std::size_t>(kSectorRecordSize * records), '\0');
    context.ReadTarget(entry + kSectorRecords, table.data(), table.size());
    auto* bytes = reinterpret_cast<unsigned char*>(table.data());
    const std::uint64_t shift = start + headerSectors - LoadSector(bytes);
    for (std::uint64_t j = 0; j < records; ++j) {
        unsigned char* sector = bytes + kSectorRecordSize * j;
        kelvo::StoreUnsigned(sector, kSectorWidth, std::endian::little, LoadSector(sector) + shift);
    }
    context.Write(line, entry + kSectorRecords, table.data(), table.size());
}

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, kRecord);
    RebaseSectorTable(context, line);
}

constexpr kelvo::PluginDescriptor kGame24Bin = {
    .displayName = "PS2 24 GAMEDATA *.1 *.BIN",
    .bigFileFilter = KELVO_FILTER("GAMEDATA File(*.1|*.BIN)", "*.1;*.BIN"),
    .padding = kPaddingSectorStarts,
    .trailer = {.headerTag = "TOCS Header"},
    .extract = ListEntries,
    .inputFailure = "Code 101 - Error!!! Opening ",
    .magic = {.bytes = "TOCS"},
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .inPlace = {.relinkInputsFirst = true, .newFileFailure = "Code 401 - Error!!! Opening ",
                .patchesBehindHead = true},
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kGame24Bin)
