// RKV2 (PSP): a header, a table of 20-byte records out of data order, the
// names right behind the table, then the data. Little-endian:
//
//   +0          "RKV2"
//   +4          u32 record count N
//   +20         u32 T: offset of the table
//   T + 20i     u32 name offset from T + 20N, u32 (kept), u32 size,
//               u32 offset, u32 (kept)
//
// In data order, a .BPK package is followed by the entries packed inside it,
// up to the next .pkg entry. Those are not listed: the package carries their
// bytes, so on rebuild they move with it and their offsets are relinked by
// the package's shift. An entry there that lies outside the package's bytes
// is listed like any other, so its data is never left behind.
//
// The table and its names may lie anywhere, also behind the data: there the
// rebuild carries them to the end of the new file and moves T.
#include "ByteOrder.h"
#include "CarriedRegions.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PathParts.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffsetField = 20;
constexpr std::uint32_t kStartField = 12;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::StartLba, .offset = kStartField},
};
constexpr kelvo::RecordLayout kRecord = {.size = 20, .fields = kFields, .lbaPos = 8};

constexpr std::size_t kNoPackage = SIZE_MAX;

// The table runs on into the names; the last name ends the region.
std::uint64_t TableAndNamesEnd(kelvo::InputFile& rkv, std::uint64_t table)
{
    const std::uint32_t count = rkv.U32LE(kCountField);
    return kelvo::EndOfRecordNames(rkv, table + kRecord.size * std::uint64_t{count}, table, count, kRecord.size);
}

constexpr kelvo::PointedRegion kRegions[] = {
    {.what = "the entry table and its names",
     .start = kelvo::HeaderWord{.offset = kTableOffsetField},
     .end = TableAndNamesEnd},
};

struct RkvEntry {
    LbaListEntry values;
    std::size_t package = kNoPackage;  // the .BPK (index in data order) that carries it
};

bool Contains(const LbaListEntry& package, const LbaListEntry& entry)
{
    return entry.startLba >= package.startLba &&
           std::uint64_t{entry.startLba} + entry.fileSize <= std::uint64_t{package.startLba} + package.fileSize;
}

// Every record in data order (equal offsets keep table order), each packed
// entry marked with its package.
std::vector<RkvEntry> ReadEntries(kelvo::InputFile& rkv)
{
    const std::uint32_t count = rkv.U32LE(kCountField);
    const std::uint64_t table = rkv.U32LE(kTableOffsetField);
    rkv.CheckTable(table, count, kRecord.size, "the entry table");
    const std::uint64_t nameArea = table + kRecord.size * std::uint64_t{count};

    std::vector<RkvEntry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = table + kRecord.size * std::uint64_t{i};
        RkvEntry entry{kelvo::ReadRecord(rkv, record, kRecord, i)};
        entry.values.fileName = rkv.String(nameArea + rkv.U32LE(record));
        kelvo::ToListName(entry.values.fileName);
        entries.push_back(std::move(entry));
        PumpMessages();
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RkvEntry& a, const RkvEntry& b) { return a.values.startLba < b.values.startLba; });

    std::size_t open = kNoPackage;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::string extension = kelvo::SplitPathExtension(entries[k].values.fileName.c_str()).c_str();
        if (extension == ".BPK")
            open = k;
        else if (extension == ".pkg")
            open = kNoPackage;
        else if (open != kNoPackage && Contains(entries[open].values, entries[k].values))
            entries[k].package = open;
    }
    return entries;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& rkv = context.Input();
    for (RkvEntry& entry : ReadEntries(rkv))
        if (entry.package == kNoPackage)
            context.Entries().Add(std::move(entry.values));
}

// The packed entries and their packages are found in the original as the
// listing found them (the rebuilt file may hold its table elsewhere).
void RelinkPackedEntries(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    kelvo::InputFile rkv;
    if (!rkv.Open(context.Paths().bigFile))
        kelvo::FailOpening("Code 301 - Error Opening %s", context.Paths().bigFile, rkv.Problem());
    const std::vector<RkvEntry> entries = ReadEntries(rkv);

    std::unordered_map<std::uint32_t, std::size_t> byPosition;
    for (std::size_t k = 0; k < entries.size(); ++k)
        byPosition.emplace(entries[k].values.lbaPos, k);
    std::unordered_map<std::size_t, const kelvo::RelinkLine*> packageLines;
    for (const kelvo::RelinkLine& line : lines)
        if (auto found = byPosition.find(line.values.lbaPos); found != byPosition.end())
            packageLines[found->second] = &line;

    for (const RkvEntry& entry : entries) {
        if (entry.package == kNoPackage)
            continue;
        const auto line = packageLines.find(entry.package);
        if (line == packageLines.end())
            continue;  // the package was not relinked: it and its contents stay where they are
        const std::uint64_t inPackage = std::uint64_t{entry.values.startLba} - entries[entry.package].values.startLba;
        // A package cut short no longer carries what was packed at its end.
        if (inPackage + entry.values.fileSize > line->second->values.fileSize)
            kelvo::Fail("Code 408 - Error!!! %s, packed in the package of line %ld of %s, ends past the package's "
                        "new %u bytes: it would be lost",
                        entry.values.fileName.c_str(), line->second->number, context.Paths().relinkList.c_str(),
                        line->second->values.fileSize);
        const std::uint64_t moved = inPackage + line->second->values.startLba;
        if (moved > UINT32_MAX)
            kelvo::Fail("Code 408 - Error!!! %s, packed in the package of line %ld of %s, would start beyond 4 GiB",
                        entry.values.fileName.c_str(), line->second->number, context.Paths().relinkList.c_str());
        unsigned char start[4];
        kelvo::StoreLE32(start, static_cast<std::uint32_t>(moved));
        context.Write(*line->second, std::uint64_t{entry.values.lbaPos} - kRecord.lbaPos + kStartField, start,
                      sizeof start);
    }
}

constexpr kelvo::PluginDescriptor kHellboyRkv = {
    .displayName = "psp Hellboy Science Of Evil *.RKV",
    .bigFileFilter = KELVO_FILTER("data_PP File(*.RKV)", "*.RKV"),
    .padding = 32,
    .trailer = {.headerTag = "RKV2 Header"},
    .extract = ListEntries,
    .magic = {.bytes = "RKV2"},
    .record = kRecord,
    .regions = kRegions,
    .afterLines = RelinkPackedEntries,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kHellboyRkv)
