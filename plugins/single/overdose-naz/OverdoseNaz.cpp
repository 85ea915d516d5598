// Total Overdose NAZ (PS2): stored files, each as three adjacent pieces (a
// local header, the data, a 12-byte descriptor), then a directory and a
// 22-byte trailer at the very end. Little-endian:
//
//   trailer (E = archive length)
//   E - 10   u32 directory size S
//   E - 6    u32 directory offset O (rewritten on rebuild: the directory moves
//            to the end)
//
//   directory record, fields at p (p = 12 for the first; the walk runs while
//   p < S; the next record's fields are N + 47 bytes further)
//   p + 0    u32 stored size (rewritten with the data size)
//   p + 4    u32 data size
//   p + 8    u16 N: the local header is N + 31 bytes long
//   p + 22   u32 offset H of the local header
//
//   pieces: header at H (N + 31 bytes), data at H + N + 31, descriptor right
//   behind the data, whose bytes 4-7 and 8-11 repeat the data size
//
// Every piece is a list entry, column 4 its kind: 1 header, 0 data, 2
// descriptor, all with the record's p as LbaPos. Directory and trailer travel
// in a side table "<big name>-fat", appended to NEW- with the trailer's
// directory offset pointing at it.
#include "ByteOrder.h"
#include "EntryExtension.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SideTable.h"

namespace {

constexpr std::uint64_t kTrailerSize = 22;
constexpr std::uint64_t kDirectorySizeFromEnd = 10;
constexpr std::uint64_t kDirectoryOffsetFromEnd = 6;
constexpr std::uint64_t kFirstRecord = 12;
constexpr std::uint64_t kNameLengthField = 8;
constexpr std::uint32_t kHeaderExtra = 31;
constexpr std::uint32_t kRecordExtra = 47;
constexpr std::uint32_t kDescriptorSize = 12;

enum PieceKind : std::uint32_t { kData = 0, kLocalHeader = 1, kDescriptor = 2 };

// The data line writes both size fields; the listing reads the second.
constexpr kelvo::RecordField kDataFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordLayout kDataRecord = {.fields = kDataFields};
// The header line writes where the local header starts.
constexpr kelvo::RecordField kHeaderFields[] = {{.value = kelvo::ListValue::StartLba, .offset = 22}};
constexpr kelvo::RecordLayout kHeaderRecord = {.fields = kHeaderFields};

void WriteBack(kelvo::SideTableWriteBack& writeBack);

constexpr kelvo::SideTableRule kSideTable = {
    .nameSuffix = "-fat",
    .missingCode = "Code 403 -",
    .newFileCode = "Code 401 -",
    .openOrder = kelvo::SideTableOpenOrder::NewFileFirst,
    .writeBack = WriteBack,
};

std::uint32_t ListValue(kelvo::InputFile& naz, std::uint64_t value, const char* what, std::uint64_t record)
{
    if (value > UINT32_MAX)
        kelvo::FailDamaged(naz.Path(), std::string("the ") + what + " of the record at " + std::to_string(record) +
                                           " lies beyond the 4 GiB a list can hold");
    return static_cast<std::uint32_t>(value);
}

void AddPiece(kelvo::ExtractContext& context, std::uint32_t start, std::uint32_t size, std::uint32_t lbaPos,
              PieceKind kind, std::string name)
{
    LbaListEntry entry;
    entry.startLba = start;
    entry.fileSize = size;
    entry.lbaPos = lbaPos;
    entry.fileId = kind;
    entry.fileName = std::move(name);
    context.Entries().Add(std::move(entry));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& naz = context.Input();
    if (naz.Size() < kTrailerSize)
        kelvo::FailDamaged(naz.Path(), "it is shorter than its 22-byte trailer");
    const std::uint32_t size = naz.U32LE(naz.Size() - kDirectorySizeFromEnd);
    const std::uint32_t offset = naz.U32LE(naz.Size() - kDirectoryOffsetFromEnd);
    const auto directory =
        kelvo::CopyRegionToSideTable(context, kSideTable, offset, std::uint64_t{size} + kTrailerSize);
    const std::uint32_t walked = directory->U32LE(directory->Size() - kDirectorySizeFromEnd);

    std::uint32_t number = 0;
    for (std::uint64_t p = kFirstRecord; p < walked;) {
        const std::uint32_t lbaPos = kelvo::ListPosition(*directory, p);
        const std::uint32_t nameLength = directory->U16LE(p + kNameLengthField);
        const std::uint32_t header = kelvo::ReadRecord(*directory, p, kHeaderRecord, number).startLba;
        const std::uint32_t dataSize = kelvo::ReadRecord(*directory, p, kDataRecord, number).fileSize;
        const std::uint32_t headerSize = nameLength + kHeaderExtra;
        const std::uint32_t data = ListValue(naz, std::uint64_t{header} + headerSize, "data", p);
        const std::uint32_t descriptor = ListValue(naz, std::uint64_t{data} + dataSize, "descriptor", p);
        ListValue(naz, std::uint64_t{descriptor} + kDescriptorSize, "end of the descriptor", p);

        const char* headerExtension =
            kelvo::ExtensionOfEntry(naz, kelvo::MagicTable::Overdose, header, headerSize, number);
        AddPiece(context, header, headerSize, lbaPos, kLocalHeader,
                 kelvo::FormatEntryName("File%06u.%s", number, headerExtension));
        ++number;
        const char* dataExtension = kelvo::ExtensionOfEntry(naz, kelvo::MagicTable::Overdose, data, dataSize, number);
        AddPiece(context, data, dataSize, lbaPos, kData, kelvo::FormatEntryName("File%06u.%s", number, dataExtension));
        AddPiece(context, descriptor, kDescriptorSize, lbaPos, kDescriptor,
                 kelvo::FormatEntryName("File%06u.flg", number));
        ++number;
        p += nameLength + kRecordExtra;
    }
}

void PatchPiece(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    switch (line.values.fileId) {
    case kData:
        kelvo::WriteRecord(context, line, kDataRecord);
        break;
    case kLocalHeader:
        kelvo::WriteRecord(context, line, kHeaderRecord);
        break;
    default:
        // Descriptors live in NEW-: the write-back repeats the record's
        // patched size into them.
        break;
    }
}

void WriteBack(kelvo::SideTableWriteBack& writeBack)
{
    if (writeBack.SideTableSize() < kTrailerSize)
        kelvo::Fail("Code 403r - Error!!! the side table of %s is shorter than the directory's trailer",
                    writeBack.NewFilePath().c_str());
    const std::uint64_t at = writeBack.AppendOffset();
    writeBack.RequireU32(at, "the directory's new place");
    for (const kelvo::RelinkLine& line : writeBack.Lines()) {
        if (line.values.fileId != kDescriptor)
            continue;
        unsigned char size[4];
        writeBack.ReadSide(line.values.lbaPos, size, sizeof size);
        writeBack.StoreU32InEntry(line, 4, kelvo::LoadLE32(size));
        writeBack.StoreU32InEntry(line, 8, kelvo::LoadLE32(size));
    }
    writeBack.Append();
    writeBack.StoreU32(at + writeBack.SideTableSize() - kDirectoryOffsetFromEnd, static_cast<std::uint32_t>(at));
}

constexpr kelvo::PluginDescriptor kOverdoseNaz = {
    .displayName = "PS2 Total Overdose *.NAZ",
    .bigFileFilter = KELVO_FILTER("NAZ File(*.NAZ)", "*.NAZ"),
    .padding = 0,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .rebuildLine = PatchPiece,
    .sideTable = &kSideTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kOverdoseNaz)
