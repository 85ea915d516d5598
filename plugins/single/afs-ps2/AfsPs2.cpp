// PS2 AFS: a magic, the entry count and a table of byte offsets and sizes,
// all little-endian:
//
//   +0        "AFS" (the fourth byte is not read)
//   +4        u32 entry count n
//   +8 + 8i   u32 offset, u32 size of entry i
//   +8 + 8n   the name table's offset and size: neither read nor patched
//
// Names are made from the entry number; the extension comes from the entry's
// first two bytes, so a nested AFS can be opened again with this plug-in.
//
// The smallest index word is the head that Rebuild File keeps of the
// original. An entry listed inside the header (an empty slot may sit at
// offset 0) gets the table's end as its index word, so the head always holds
// the table.
#include "PluginExports.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint64_t kCountOffset = 4;
constexpr std::uint64_t kTableOffset = 8;
constexpr kelvo::RecordLayout kPair = {.size = 8, .fields = kelvo::kStartAndSizeFields};

const char* ExtensionOf(kelvo::InputFile& afs, std::uint32_t offset, std::uint32_t size, std::uint32_t index)
{
    // Bytes behind a shorter entry belong to another one.
    if (size < 2)
        return "bin";
    char what[48];
    std::snprintf(what, sizeof what, "the first bytes of entry %u", index);
    afs.CheckRange(offset, 2, what);
    if (afs.Matches(offset, "AF"))
        return "afs";
    if (afs.Matches(offset, std::string_view("\x80\x00", 2)))
        return "adx";
    return "bin";
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& afs = context.Input();
    if (!afs.Matches(0, "AFS"))
        kelvo::Fail("Code 101a - invalid file header %s", afs.Path().c_str());

    const std::uint32_t count = afs.U32LE(kCountOffset);
    afs.CheckTable(kTableOffset, count, kPair.size, "the entry table");
    if (kTableOffset + kPair.size * count > UINT32_MAX)
        kelvo::FailDamaged(afs.Path(), "the entry table runs past the 4 GiB a list position can hold");
    // Through the name-table pair, where the file holds it.
    const auto headEnd = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({kTableOffset + kPair.size * (std::uint64_t{count} + 1), afs.Size(), UINT32_MAX}));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t pair = kTableOffset + kPair.size * i;
        LbaListEntry entry = kelvo::ReadRecord(afs, pair, kPair, i);
        char name[32];
        std::snprintf(name, sizeof name, "FILE%06u.%s", i, ExtensionOf(afs, entry.startLba, entry.fileSize, i));
        entry.fileName = name;
        const bool insideHeader = entry.startLba < headEnd;
        context.Entries().Add(std::move(entry));
        if (insideHeader)
            context.Entries().SetLastIndexWord(headEnd);
    }
}

constexpr kelvo::PluginDescriptor kAfsPs2 = {
    .displayName = "PS2 Generic Detect Ext*.AFS",
    .bigFileFilter = KELVO_FILTER("AFS File(*.AFS)", "*.AFS"),
    .padding = 2048,
    .openMode = kOpenModeOneFile,
    .trailer = {.headerTag = "AFS Header"},
    .extract = ListEntries,
    .record = kPair,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kAfsPs2)
