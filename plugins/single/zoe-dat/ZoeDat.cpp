// Zone of the Enders DAT (PS2): a 1024-byte header of folders, each with a
// file table somewhere in the archive. No magic. Little-endian, sectors of
// 2048 bytes:
//
//   +12            u32 folder count F (at most 31: the header holds no more)
//   +32 + 32l      folder l: 16-byte name (NUL-terminated), u32 file count c,
//                  u32 sector s of its file table, 8 bytes (kept);
//                  c = 0 or s = 0: no table
//
//   file table: c records of 32 bytes: 16-byte name, u32 data sector,
//               u32 data size, 8 bytes (kept)
//
// Entries are listed as "folder\file" ('_' for blanks), in offset order. The
// side table "<big name>-fat" is a compacted directory: the header, zeros to
// 2048, then every folder's table padded to 2048, with the folder's sector
// field pointing at its place in the copy. Index word 0 is the copy's length
// Z, so Rebuild File keeps a Z-byte head, and REBUILDLBA writes the patched
// copy over it.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "HeadBeforeEntries.h"
#include "Padding.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kHeaderSize = 1024;
constexpr std::uint64_t kFolderCountField = 12;
constexpr std::uint64_t kFolders = 32;
constexpr std::uint64_t kFolderSize = 32;
constexpr std::uint64_t kMaxFolders = (kHeaderSize - kFolders) / kFolderSize;
constexpr std::uint64_t kFileCountField = 16;
constexpr std::uint64_t kTableSectorField = 20;
constexpr std::size_t kNameWidth = 16;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 16, .unit = kSector, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 20},
};
constexpr kelvo::RecordLayout kRecord = {.size = 32, .fields = kFields, .lbaPos = 16};

void WriteBack(kelvo::SideTableWriteBack& writeBack);

constexpr kelvo::SideTableRule kSideTable = {
    .nameSuffix = "-fat",
    .missingCode = "Code 403 -",
    .newFileCode = "Code 401 -",
    .openOrder = kelvo::SideTableOpenOrder::NewFileFirst,
    .writeBack = WriteBack,
};

std::uint64_t FolderField(std::uint64_t folder, std::uint64_t field)
{
    return kFolders + kFolderSize * folder + field;
}

std::uint32_t FolderCount(kelvo::InputFile& file)
{
    const std::uint32_t count = file.U32LE(kFolderCountField);
    if (count > kMaxFolders)
        kelvo::FailDamaged(file.Path(), "its folder count " + std::to_string(count) + " is more than the " +
                                            std::to_string(kMaxFolders) + " folders its header holds");
    return count;
}

// The header and every folder's file table, each block padded to whole
// sectors, the sector fields pointing into the copy.
std::string CompactDirectory(kelvo::InputFile& dat)
{
    std::string copy(kSector, '\0');
    dat.Read(0, copy.data(), kHeaderSize);
    const std::uint32_t folders = FolderCount(dat);
    for (std::uint32_t l = 0; l < folders; ++l) {
        const std::uint32_t files = dat.U32LE(FolderField(l, kFileCountField));
        const std::uint32_t sector = dat.U32LE(FolderField(l, kTableSectorField));
        if (files == 0 || sector == 0)
            continue;
        const std::uint64_t table = sector * kSector;
        dat.CheckTable(table, files, kRecord.size, ("the file table of folder " + std::to_string(l)).c_str());
        const std::uint64_t place = copy.size() / kSector;
        if (place > UINT32_MAX)
            kelvo::FailDamaged(dat.Path(), "its directory does not fit a 32-bit sector field");
        const std::size_t at = copy.size();
        const std::uint64_t length = std::uint64_t{files} * kRecord.size;
        copy.resize(at + kelvo::RoundUpTo(length, kSector));
        dat.Read(table, copy.data() + at, length);
        kelvo::StoreLE32(reinterpret_cast<unsigned char*>(copy.data()) + FolderField(l, kTableSectorField),
                         static_cast<std::uint32_t>(place));
    }
    return copy;
}

std::string NameAt(kelvo::InputFile& file, std::uint64_t offset)
{
    std::string name = file.NameInField(offset, kNameWidth);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dat = context.Input();
    const auto copy = kelvo::WriteSideTable(context, kSideTable, CompactDirectory(dat));

    const std::uint32_t folders = FolderCount(*copy);
    std::uint64_t number = 0;
    for (std::uint32_t l = 0; l < folders; ++l) {
        const std::uint32_t files = copy->U32LE(FolderField(l, kFileCountField));
        const std::uint32_t sector = copy->U32LE(FolderField(l, kTableSectorField));
        if (files == 0 || sector == 0)
            continue;
        const std::string folder = NameAt(*copy, FolderField(l, 0));
        for (std::uint32_t j = 0; j < files; ++j) {
            const std::uint64_t record = sector * kSector + std::uint64_t{kRecord.size} * j;
            LbaListEntry entry = kelvo::ReadRecord(*copy, record, kRecord, number++);
            entry.fileName = folder + "\\" + NameAt(*copy, record);
            context.Entries().Add(std::move(entry));
        }
    }
    context.Entries().SortByStartLba();
    if (context.Entries().Empty())
        return;
    // Rebuild File keeps the first Z bytes, and REBUILDLBA writes the
    // directory over them.
    kelvo::RequireHeadBeforeEntries(context, copy->Size(), "the directory's room at the start of the rebuilt file");
    context.Entries().SetFirstIndexWord(static_cast<std::uint32_t>(copy->Size()));
}

void WriteBack(kelvo::SideTableWriteBack& writeBack)
{
    for (const kelvo::RelinkLine& line : writeBack.Lines())
        if (line.values.fileSize > 0 && line.values.startLba < writeBack.SideTableSize())
            kelvo::Fail("Code 408z - Error!!! the entry of line %ld starts at %08X, inside the %llu bytes of the "
                        "directory at the start of %s; run the four steps again from 1. Extract LBA",
                        line.number, line.values.startLba,
                        static_cast<unsigned long long>(writeBack.SideTableSize()), writeBack.NewFilePath().c_str());
    writeBack.CopyOver(0);
}

constexpr kelvo::PluginDescriptor kZoeDat = {
    .displayName = "PS2 Zone OF The Enders *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .sideTable = &kSideTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kZoeDat)
