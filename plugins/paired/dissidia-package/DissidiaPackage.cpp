// Dissidia (PSP): PACKAGE.BIN holds only entry data; its directory is
// PACKAGE_INFO.BIN. Records carry no names and need not be in offset order:
// entries are listed by start and named by their place in that order, with an
// extension guessed from their first four bytes in PACKAGE.BIN.
//
//   +0    4 bytes (kept)
//   +4    "pack"
//   +8    u32 entry count N
//   +12   12 bytes (kept)
//   +24   N records of 16 bytes:
//           +0  u32 start (bytes)
//           +4  24-bit size (bytes); the byte at +7 is not part of it and is kept
//           +8  8 bytes (kept)
#include "ByteOrder.h"
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kMagicOffset = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffset = 24;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4, .width = 3},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

// The entry's first four bytes as a little-endian word; an entry shorter
// than four bytes is read as far as it goes.
std::uint32_t FirstWord(kelvo::InputFile& package, const LbaListEntry& entry)
{
    unsigned char bytes[4] = {};
    const std::size_t length = std::min<std::size_t>(sizeof bytes, entry.fileSize);
    if (length != 0)
        package.Read(entry.startLba, bytes, length);
    return kelvo::LoadLE32(bytes);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& info = context.Input();
    kelvo::InputFile package;
    if (!package.Open(context.Paths().bigFile))
        kelvo::FailOpening("Code 104 - Error Opening %s", context.Paths().bigFile, package.Problem());

    const std::uint32_t count = info.U32LE(kCountField);
    info.CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    std::vector<LbaListEntry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(info, kTableOffset + kRecord.size * i, kRecord, i);
        package.CheckRange(entry.startLba, entry.fileSize, "an entry");
        entry.fileName = kelvo::ExtensionFromMagic(kelvo::MagicTable::DissidiaPackage, FirstWord(package, entry));
        entries.push_back(std::move(entry));
    }

    // Names number the entries in offset order, so sort before naming.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].fileName = kelvo::FormatEntryName("File%06zu.%s", k, entries[k].fileName.c_str());
        context.Entries().Add(std::move(entries[k]));
    }
}

constexpr kelvo::PluginDescriptor kDissidiaPackage = {
    .displayName = "psp Final Fantasy Dissidia *.bin|*.bin",
    .bigFileFilter = KELVO_FILTER("PACKAGE File(*.BIN)", "PACKAGE.BIN"),
    .tableFileFilter = KELVO_FILTER("PACKAGE_INFO File(*.BIN)", "PACKAGE_INFO.BIN"),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "pack Header"},
    .extract = ListEntries,
    .magic = {.offset = kMagicOffset, .bytes = "pack"},
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kDissidiaPackage)
