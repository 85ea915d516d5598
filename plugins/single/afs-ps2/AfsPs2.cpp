// PS2 AFS: a magic, the entry count and a table of byte offsets and sizes,
// all little-endian:
//
//   +0        "AFS" (the fourth byte is not read)
//   +4        u32 entry count n
//   +8 + 8i   u32 offset, u32 size of entry i
//   +8 + 8n   u32 offset, u32 size of the name table (0, 0: none)
//
// Names are made from the entry number; the extension comes from the entry's
// first two bytes, so a nested AFS can be opened again with this plug-in.
//
// The smallest index word is the head that Rebuild File keeps of the
// original. An entry listed inside the header (an empty slot may sit at
// offset 0) gets the table's end, rounded up to the archive's 2048-byte
// alignment, as its index word: the head always holds the table and the
// entries behind it stay aligned.
//
// A name table that lies behind the head (usually behind the last entry) is
// listed as one more entry, so the rebuild carries it over and patches its
// pair like any entry's. Where entry 0's data begins right behind the pair's
// offset word, the size word is entry data: the table then has its fixed
// size of one 48-byte record per entry. The rebuilt file's head reaches to
// the next 2048-byte boundary, so there the whole pair is written.
#include "ExtractContext.h"
#include "Padding.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffset = 8;
constexpr kelvo::RecordLayout kPair = {.size = 8, .fields = kelvo::kStartAndSizeFields};
constexpr std::uint64_t kAlignment = 2048;
constexpr std::uint32_t kNameRecordSize = 48;
constexpr kelvo::RecordLayout kOffsetOnly = {.size = 8, .fields = std::span(kelvo::kStartAndSizeFields).first(1)};

const char* ExtensionOf(kelvo::InputFile& afs, std::uint32_t offset, std::uint32_t size, std::uint32_t index)
{
    // Bytes behind a shorter entry belong to another one.
    if (size < 2)
        return "bin";
    if (offset > afs.Size() || afs.Size() - offset < 2) {
        char what[48];
        std::snprintf(what, sizeof what, "the first bytes of entry %u", index);
        afs.CheckRange(offset, 2, what);
    }
    if (afs.Matches(offset, "AF"))
        return "afs";
    if (afs.Matches(offset, std::string_view("\x80\x00", 2)))
        return "adx";
    return "bin";
}

// The name table, when the rebuild would otherwise drop it: it lies wholly
// in the file, behind the head Rebuild File keeps.
// firstStart: where the first entry's data begins.
void ListNameTable(kelvo::ExtractContext& context, std::uint64_t namePair, std::uint32_t count, std::uint64_t head,
                   std::uint64_t firstStart)
{
    kelvo::InputFile& afs = context.Input();
    if (count == 0 || namePair + 4 > firstStart || namePair + kPair.size > afs.Size())
        return;
    const bool sizeIsEntryData = namePair + kPair.size > firstStart;
    LbaListEntry table = kelvo::ReadRecord(afs, namePair, sizeIsEntryData ? kOffsetOnly : kPair, count);
    if (sizeIsEntryData)
        table.fileSize = kNameRecordSize * count;
    if (table.fileSize == 0 || table.startLba < head || table.startLba > afs.Size() ||
        table.fileSize > afs.Size() - table.startLba)
        return;
    table.fileName = kelvo::FormatEntryName("FILE%06u.names", count);
    context.Entries().Add(std::move(table));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& afs = context.Input();
    const std::uint32_t count = afs.U32LE(kCountField);
    afs.CheckTable(kTableOffset, count, kPair.size, "the entry table");
    if (kTableOffset + kPair.size * count > UINT32_MAX)
        kelvo::FailDamaged(afs.Path(), "the entry table runs past the 4 GiB a list position can hold");
    // Through the name-table pair, where the file holds it.
    const std::uint64_t namePair = kTableOffset + kPair.size * count;
    const std::uint64_t tableEnd = std::min<std::uint64_t>(namePair + kPair.size, afs.Size());
    const auto alignedHead = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({kelvo::RoundUpTo(tableEnd, kAlignment), afs.Size(), UINT32_MAX}));
    std::uint64_t head = UINT64_MAX;
    std::uint64_t firstStart = UINT64_MAX;
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(afs, kTableOffset + kPair.size * i, kPair, i);
        if (entry.fileSize > 0)
            firstStart = std::min<std::uint64_t>(firstStart, entry.startLba);
        entry.fileName = kelvo::FormatEntryName("FILE%06u.%s", i, ExtensionOf(afs, entry.startLba, entry.fileSize, i));
        const bool insideHeader = entry.startLba < tableEnd;
        head = std::min<std::uint64_t>(head, insideHeader ? alignedHead : entry.startLba);
        context.Entries().Add(std::move(entry));
        if (insideHeader)
            context.Entries().SetLastIndexWord(alignedHead);
    }
    ListNameTable(context, namePair, count, head, firstStart);
}

constexpr kelvo::PluginDescriptor kAfsPs2 = {
    .displayName = "PS2 Generic Detect Ext*.AFS",
    .bigFileFilter = KELVO_FILTER("AFS File(*.AFS)", "*.AFS"),
    .trailer = {.headerTag = "AFS Header"},
    .extract = ListEntries,
    .magic = {.bytes = "AFS"},
    .record = kPair,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kAfsPs2)
