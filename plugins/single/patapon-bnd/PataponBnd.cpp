// BND (PSP, Patapon and Fate Tiger Coliseum): a header, then either a name
// table or a plain table of entries. Little-endian u32:
//
//   +0        "BND"
//   +16       T: offset of the name table (0: none)
//   +32       N: number of files
//   +48 + 16i without a name table: u32 offset, u32 size, 8 bytes, of entry i
//
// Name table: from T + 3, name records of a u32 P and a name that ends at
// its first NUL or blank; the next record lies 4 bytes behind that end. P
// points at four u32: (unused), F, offset, size. Offset and size both 0 mark
// a folder: its name, at F + 7, becomes the whole prefix, and the walk goes
// on behind that name. Offset and size sit at P + 8, where the rebuild
// patches them, as in the plain table.
//
// Entries are listed by ascending offset; unnamed ones are numbered in that
// order and take their extension from their first four bytes.
#include "PluginExports.h"

#include "ChainLoopGuard.h"
#include "DirectoryInHead.h"
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "RebuildContext.h"
#include "RebuiltFileReading.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr kelvo::HeaderMagic kMagic = {.bytes = "BND"};
constexpr std::uint64_t kNameTableField = 16;
constexpr std::uint64_t kCountField = 32;
constexpr std::uint64_t kPlainTableOffset = 48;
constexpr std::uint64_t kFirstNameRecordOffset = 3;  // from T
constexpr std::uint64_t kFolderNameOffset = 7;       // from F
constexpr std::uint64_t kBehindName = 4;             // from a name's terminator to the next record
constexpr std::size_t kMaxName = 2047;

constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kelvo::kStartAndSizeFields};
// A name record's information: offset and size at +8, where LbaPos points.
constexpr kelvo::RecordField kInformationFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kInformation = {.size = 16, .fields = kInformationFields, .lbaPos = 8};
constexpr std::uint64_t kFolderField = 4;

struct BndTable {
    std::vector<LbaListEntry> entries;  // in table or walk order
    std::uint64_t end = 0;              // behind the last byte read
    bool named = false;
};

// A name ends at its first NUL or blank, which must come within kMaxName bytes.
std::string NameAt(kelvo::InputFile& bnd, std::uint64_t offset, BndTable& table)
{
    if (offset >= bnd.Size())
        kelvo::FailDamaged(bnd.Path(), "a name of the name table lies beyond the end of the file");
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(kMaxName + 1, bnd.Size() - offset));
    std::string bytes(window, '\0');
    bnd.Read(offset, bytes.data(), window);
    const std::size_t end = bytes.find_first_of(std::string_view(" \0", 2));
    if (end == std::string::npos)
        kelvo::FailDamaged(bnd.Path(), window > kMaxName ? "a name of the name table is longer than 2047 bytes"
                                                         : "a name of the name table runs to the end of the file");
    bytes.resize(end);
    std::replace(bytes.begin(), bytes.end(), '/', '\\');
    table.end = std::max(table.end, offset + end + 1);
    return bytes;
}

BndTable WalkNames(kelvo::InputFile& bnd, std::uint64_t nameTable, std::uint32_t count)
{
    BndTable table;
    table.named = true;
    std::string prefix;
    std::uint64_t record = nameTable + kFirstNameRecordOffset;
    // Folder records lead the walk anywhere in the file, also back.
    kelvo::ChainLoopGuard guard;
    while (table.entries.size() < count) {
        guard.Visit(bnd.Path(), record, "the name table");
        const std::uint64_t information = bnd.U32LE(record);
        std::string name = NameAt(bnd, record + 4, table);
        LbaListEntry entry = kelvo::ReadRecord(bnd, information, kInformation, table.entries.size());
        table.end = std::max(table.end, information + kInformation.size);
        if (entry.startLba == 0 && entry.fileSize == 0) {
            const std::uint64_t folder = bnd.U32LE(information + kFolderField);
            prefix = NameAt(bnd, folder + kFolderNameOffset, table);
            record = folder + kFolderNameOffset + prefix.size() + kBehindName;
        } else {
            record += 4 + name.size() + kBehindName;
            entry.fileName = prefix + name;
            if (entry.fileName.size() > kelvo::kMaxNameLength)
                kelvo::FailDamaged(bnd.Path(), "the name " + entry.fileName.substr(0, 40) +
                                                   "... with its folder is longer than 2019 bytes");
            table.entries.push_back(std::move(entry));
        }
        PumpMessages();
    }
    return table;
}

BndTable ReadPlainTable(kelvo::InputFile& bnd, std::uint32_t count)
{
    bnd.CheckTable(kPlainTableOffset, count, kRecord.size, "the entry table");
    BndTable table;
    table.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        table.entries.push_back(
            kelvo::ReadRecord(bnd, kPlainTableOffset + kRecord.size * std::uint64_t{i}, kRecord, i));
    table.end = kPlainTableOffset + kRecord.size * std::uint64_t{count};
    return table;
}

BndTable ReadTable(kelvo::InputFile& bnd)
{
    const std::uint32_t nameTable = bnd.U32LE(kNameTableField);
    const std::uint32_t count = bnd.U32LE(kCountField);
    BndTable table = nameTable != 0 ? WalkNames(bnd, nameTable, count) : ReadPlainTable(bnd, count);
    std::stable_sort(table.entries.begin(), table.entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    return table;
}

const char* ExtensionOf(kelvo::InputFile& bnd, const LbaListEntry& entry, std::size_t place)
{
    // The bytes behind a shorter entry belong to another one.
    if (entry.fileSize < 4)
        return "dat";
    bnd.CheckRange(entry.startLba, 4, ("the first bytes of entry " + std::to_string(place)).c_str());
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Patapon, bnd.U32LE(entry.startLba));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bnd = context.Input();
    BndTable table = ReadTable(bnd);
    for (std::size_t place = 0; place < table.entries.size(); ++place) {
        LbaListEntry& entry = table.entries[place];
        if (!table.named)
            entry.fileName = kelvo::FormatEntryName("file%06zu.%s", place, ExtensionOf(bnd, entry, place));
        context.Entries().Add(std::move(entry));
    }
}

// The rebuilt file's head still holds the original table, walked again to
// find where it ends.
void KeepTableInHead(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    if (lines.empty())
        return;
    kelvo::InputFile rebuilt;
    kelvo::OpenRebuiltForWalk(context, rebuilt, kMagic);
    kelvo::RequireDirectoryInHead(context, lines, ReadTable(rebuilt).end);
}

constexpr kelvo::PluginDescriptor kPataponBnd = {
    .displayName = "psp [Patapon] [Fate Tiger Coliseum]|*.BND",
    .bigFileFilter = KELVO_FILTER("BND File(*.BND)", "*.BND"),
    .trailer = {.headerTag = "BND Header"},
    .extract = ListEntries,
    .magic = kMagic,
    .record = kRecord,
    .afterLines = KeepTableInHead,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kPataponBnd)
