// Scarface / Hard Rock Casino REZ (PSP): no header; the directory runs from D
// to the end of the archive. Little-endian:
//
//   locator   scanning back from E - 2048 (E = archive length) in steps of 4,
//             the first nonzero u32 is at P; the u32 at P - 20 is D
//             (rewritten on rebuild: the directory moves to the end)
//   D         (E - D - 2048) / 24 records, then the rest of the directory
//             (the last 2048 bytes hold no records)
//
//   record: +0 u32 data offset, +4 u32 data size, +8 u32 and +12 u32 carried
//           as list columns 4 and 5, +16 8 bytes (kept); all four u32 zero
//           is an empty slot
//
// Entries have no names: "file%06d.<ext>" numbered in table order, the
// extension from their first four bytes; the list runs in offset order. The
// directory travels in a side table "<big name>-rez.tbl" that stays after
// the rebuild, so every REBUILDLBA appends the patched directory once more
// and points the locator at the newest copy.
#include "ByteOrder.h"
#include "EntryExtension.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::uint64_t kTailSize = 2048;
constexpr std::uint64_t kLocatorBeforeScan = 20;
constexpr std::uint64_t kHashField = 12;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::FileId, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 24, .fields = kFields};
// The rebuild patches a record's first 12 bytes (start, size, column 4).
constexpr std::uint64_t kPatchedEnd = 12;

void WriteBack(kelvo::SideTableWriteBack& writeBack);

constexpr kelvo::SideTableRule kSideTable = {
    .nameSuffix = "-rez.tbl",
    .createCode = "Code 102b -",
    .reopenCode = "Code 102c -",
    .missingCode = "Code 401 -",
    .newFileCode = "Code 403 -",
    .writeBack = WriteBack,
    .keptAfterRebuild = true,
};

// The position of the last nonzero u32 at or before `from`, scanning back in
// steps of 4; the directory's locator lies 20 bytes before it.
template <typename ReadU32>
std::optional<std::uint64_t> LastNonzeroWord(std::uint64_t from, ReadU32 read)
{
    for (std::uint64_t at = from;; at -= 4) {
        if (read(at) != 0)
            return at;
        if (at < 4)
            return std::nullopt;
    }
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& rez = context.Input();
    if (rez.Size() < kTailSize + 4)
        kelvo::FailDamaged(rez.Path(), "it is too short to hold a directory");
    const auto scanned = LastNonzeroWord(rez.Size() - kTailSize, [&](std::uint64_t at) { return rez.U32LE(at); });
    if (!scanned || *scanned < kLocatorBeforeScan)
        kelvo::FailDamaged(rez.Path(), "no directory locator before its last 2048 bytes");
    const std::uint64_t locator = *scanned - kLocatorBeforeScan;
    const std::uint32_t directory = rez.U32LE(locator);
    if (directory > locator)
        kelvo::FailDamaged(rez.Path(), "the directory starts behind its own locator");

    const auto table = kelvo::CopyRegionToSideTable(context, kSideTable, directory, rez.Size() - directory);
    const std::uint64_t count = (table->Size() - kTailSize) / kRecord.size;
    // The rebuild finds the locator again by the same scan in the patched
    // copy and writes it there: neither word may lie in bytes a patch writes.
    const std::uint64_t locatorInTable = locator - directory;
    const auto patchHits = [&](std::uint64_t record, std::uint64_t word) {
        return word < record + kPatchedEnd && record < word + 4;
    };
    std::vector<LbaListEntry> entries;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t record = kRecord.size * k;
        LbaListEntry entry = kelvo::ReadRecord(*table, record, kRecord, k);
        entry.hashString = table->U32LE(record + kHashField);
        if (entry.startLba == 0 && entry.fileSize == 0 && entry.fileId == 0 && entry.hashString == 0)
            continue;
        entry.fileName = kelvo::FormatEntryName(
            "file%06zu.%s", entries.size(),
            kelvo::ExtensionOfEntry(rez, kelvo::MagicTable::Scarface, entry.startLba, entry.fileSize, k));
        entries.push_back(std::move(entry));
        if (patchHits(record, locatorInTable) || patchHits(record, locatorInTable + kLocatorBeforeScan))
            kelvo::FailDamaged(rez.Path(), "the directory locator lies in the start, size or id field of record " +
                                               std::to_string(k) + " of the directory, which the rebuild rewrites");
    }

    std::stable_sort(entries.begin(), entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    for (LbaListEntry& entry : entries)
        context.Entries().Add(std::move(entry));
}

void WriteBack(kelvo::SideTableWriteBack& writeBack)
{
    const auto readSide = [&](std::uint64_t at) {
        unsigned char word[4];
        writeBack.ReadSide(at, word, sizeof word);
        return kelvo::LoadLE32(word);
    };
    const std::uint64_t size = writeBack.SideTableSize();
    const auto scanned = size < kTailSize + 4 ? std::nullopt : LastNonzeroWord(size - kTailSize, readSide);
    if (!scanned || *scanned < kLocatorBeforeScan)
        kelvo::Fail("Code 403r - Error!!! the side table of %s holds no directory locator; run 1. Extract LBA again",
                    writeBack.NewFilePath().c_str());
    const std::uint64_t at = writeBack.AppendOffset();
    writeBack.RequireU32(at, "the directory's new place");
    writeBack.Append();
    writeBack.StoreU32(at + *scanned - kLocatorBeforeScan, static_cast<std::uint32_t>(at));
}

constexpr kelvo::PluginDescriptor kScarfaceRez = {
    .displayName = "psp Scarface MPR|Hard Rock Casino *.REZ",
    .bigFileFilter = KELVO_FILTER("REZ File(*.REZ)", "*.REZ"),
    .listColumns = 5,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .sideTable = &kSideTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kScarfaceRez)
