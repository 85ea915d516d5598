// Need for Speed Underground 2 (PS2, Xbox): the data lies in numbered parts
// (ZZDATA0.BIN, ZZDATA1.BIN, ...); the ZDIR file ("...R.BIN") is the one
// directory of all of them, 24-byte records from offset 0 and nothing else.
// The part opened as the big file lists only its own entries, by offset.
//
//   +0    u32 (kept)
//   +4    u32 part number (kept)
//   +8    u32 start (2048-byte sectors, in its part)   <- LbaPos
//   +12   u32 (kept)
//   +16   u32 size (bytes)
//   +20   u32 (kept)
//
// Every part's rebuild patches the same NEW- copy of the ZDIR file.
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "PathParts.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SharedTableCopy.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kPartField = 4;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 16},
};
constexpr kelvo::RecordLayout kRecord = {.size = 24, .fields = kFields, .lbaPos = 8};

// The part number is the run of digits that ends the base name (ZZDATA12.BIN
// is part 12); a name without one is not a part.
std::uint32_t PartNumberOf(const DerivedFileNames& paths, const std::string& bigName)
{
    const std::string base = kelvo::SplitPathName(bigName.c_str()).c_str();
    std::size_t first = base.size();
    while (first > 0 && std::isdigit(static_cast<unsigned char>(base[first - 1])))
        --first;
    const std::string digits = base.substr(first);
    if (digits.empty() || digits.size() > 9)
        kelvo::Fail("Code 201p - Error!!! %s is no numbered part; open a part such as ZZDATA0.BIN under its own name",
                    paths.bigFile.c_str());
    return static_cast<std::uint32_t>(std::stoul(digits));
}

// A streamed entry ("SCHl" and its header length) is named after the block
// that follows its header; bytes the part does not hold give no guess.
const char* ExtensionAt(kelvo::InputFile& part, std::uint64_t start)
{
    const auto holds = [&](std::uint64_t at, std::uint64_t length) {
        return at <= part.Size() && part.Size() - at >= length;
    };
    if (!holds(start, 4))
        return "dat";
    std::uint64_t magicAt = start;
    if (holds(start, 8) && part.Matches(start, "SCHl")) {
        magicAt = start + part.U32LE(start + 4);
        if (!holds(magicAt, 4))
            return "dat";
    }
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Nfsu2, part.U32LE(magicAt));
}

void ListEntries(kelvo::ExtractContext& context)
{
    const DerivedFileNames& paths = context.Paths();
    kelvo::KeepSharedTableCopy(paths);
    const std::uint32_t partNumber = PartNumberOf(paths, context.Arguments().bigName);
    kelvo::InputFile& zdir = context.Input();
    kelvo::InputFile part;
    if (!part.Open(paths.bigFile))
        kelvo::Fail("Code 201a - Error!!! Opening %s", paths.bigFile.c_str());

    std::vector<LbaListEntry> entries;
    const std::uint64_t records = zdir.Size() / kRecord.size;
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = kRecord.size * i;
        if (zdir.U32LE(record + kPartField) != partNumber)
            continue;
        LbaListEntry entry = kelvo::ReadRecord(zdir, record, kRecord, i);
        entry.fileId = partNumber;
        entries.push_back(std::move(entry));
    }
    // Names are numbered in offset order, so the sort comes first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });
    for (std::size_t n = 0; n < entries.size(); ++n) {
        entries[n].fileName = kelvo::FormatEntryName("file%06zu.%s", n, ExtensionAt(part, entries[n].startLba));
        context.Entries().Add(std::move(entries[n]));
    }
}

constexpr kelvo::PluginDescriptor kNfsu2Zdir = {
    .displayName = "PS2 XBOX NFSU2 *.BIN|*.BIN",
    .bigFileFilter = KELVO_FILTER("ZZDATA File(ZZDATA*.BIN)", "ZZDATA*.BIN"),
    .tableFileFilter = KELVO_FILTER("ZDIR File(*R.BIN)", "*R.BIN"),
    .padding = 2048,
    .openMode = kOpenModeBigNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildWhole = kelvo::RebuildSharedTableCopy,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kNfsu2Zdir)
