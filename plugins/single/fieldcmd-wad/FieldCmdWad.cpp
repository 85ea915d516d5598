// Field Commander resource WAD (PSP): a header, a table of 16-byte records,
// and the entry data on 4096-byte boundaries, each followed directly by the
// entry's name, all little-endian:
//
//   +0          "WADF"
//   +8          u32 entry count N
//   +24 + 16i   record of entry i: u32 offset, u32 size, 8 bytes not read
//
//   at offset + size: the entry's NUL-terminated name (listed up to its
//   first blank; an empty name is listed as file000007.dat)
//
// The names live in the room the alignment leaves behind each entry. The
// trailer's kind asks Rebuild File to leave each entry room for its name in
// its padding (an empty entry too), and REBUILDLBA writes each stored name
// again behind the entry's new data. A name that would still reach into the
// next entry (a relink list edited by hand) is refused before anything is
// written.
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kTableOffset = 24;
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kelvo::kStartAndSizeFields};

std::string NameBehind(kelvo::InputFile& wad, const LbaListEntry& entry, std::uint32_t index)
{
    std::string name = wad.String(std::uint64_t{entry.startLba} + entry.fileSize);
    name.erase(std::min(name.find(' '), name.size()));
    if (name.empty())
        name = kelvo::FormatEntryName("file%06u.dat", index);
    return name;
}

void NameEntry(const kelvo::TableRecord& record, LbaListEntry& entry)
{
    entry.fileName = NameBehind(record.file, entry, record.index);
}

constexpr kelvo::FixedTable kTable = {.countField = kCountField, .tableOffset = kTableOffset, .finishEntry = NameEntry};

std::string StoredName(const kelvo::RelinkLine& line)
{
    return line.values.fileName + '\0';
}

void PatchRecordAndName(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, kRecord);
    const std::string name = StoredName(line);
    const std::uint64_t dataEnd = std::uint64_t{line.values.startLba} + line.values.fileSize;
    // The last entry's room ends with NEW- itself.
    if (dataEnd <= context.TargetSize() && name.size() > context.TargetSize() - dataEnd)
        kelvo::Fail("Code 408n - Error!!! the name of line %ld of %s needs %zu bytes behind its data at %08llX, but "
                    "%s ends at %08llX; change the entry's size so its data ends further before the next 4096-byte "
                    "boundary",
                    line.number, context.Paths().relinkList.c_str(), name.size(),
                    static_cast<unsigned long long>(dataEnd), context.TargetPath().c_str(),
                    static_cast<unsigned long long>(context.TargetSize()));
    context.Write(line, dataEnd, name.data(), name.size());
}

// What each line puts into NEW-: its data, then its name right behind.
struct Span {
    std::uint64_t begin, end;
    const kelvo::RelinkLine* line;
    bool isName;
};

// Runs before anything is written: no name may reach into another entry's
// data or another name.
void RequireRoomForNames(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    std::vector<Span> spans;
    spans.reserve(2 * lines.size());
    for (const kelvo::RelinkLine& line : lines) {
        const std::uint64_t dataEnd = std::uint64_t{line.values.startLba} + line.values.fileSize;
        if (line.values.fileSize > 0)
            spans.push_back({line.values.startLba, dataEnd, &line, false});
        spans.push_back({dataEnd, dataEnd + StoredName(line).size(), &line, true});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    const Span* reach = nullptr;  // the span that reaches furthest so far
    for (const Span& span : spans) {
        if (reach && span.begin < reach->end && (span.isName || reach->isName)) {
            const Span& name = reach->isName ? *reach : span;
            const Span& other = reach->isName ? span : *reach;
            kelvo::Fail("Code 408n - Error!!! the name of line %ld of %s needs %llu bytes behind its data at %08llX, "
                        "but line %ld's %s begins at %08llX; change the entry's size so its data ends further "
                        "before the next 4096-byte boundary",
                        name.line->number, context.Paths().relinkList.c_str(),
                        static_cast<unsigned long long>(name.end - name.begin),
                        static_cast<unsigned long long>(name.begin), other.line->number,
                        other.isName ? "name" : "data", static_cast<unsigned long long>(other.begin));
        }
        if (!reach || span.end > reach->end)
            reach = &span;
    }
}

constexpr kelvo::PluginDescriptor kFieldCmdWad = {
    .displayName = "psp Field Commander Resource |*.WAD",
    .bigFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*.WAD"),
    .padding = 4096,
    .trailer = {.processingKind = "NAMEAFTER", .headerTag = "WADF Header"},
    .magic = {.bytes = "WADF"},
    .table = &kTable,
    .record = kRecord,
    .rebuildLine = PatchRecordAndName,
    .afterLines = RequireRoomForNames,
    .inPlace = {.patchesBehindHead = true},
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kFieldCmdWad)
