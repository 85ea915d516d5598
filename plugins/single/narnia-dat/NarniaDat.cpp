// Chronicles of Narnia DAT (PS2): an 8-byte header that locates a table
// block, usually behind the data. No magic. Little-endian:
//
//   +0   u32 table offset (rewritten on rebuild: the table moves to the end)
//   +4   u32 table size in bytes
//
//   table (offsets from its start):
//   +4              u32 entry count N
//   +8 + 16k        entry k: u32 offset, u32 size, u32 size again, u32 (kept)
//   +8 + 16N        u32 name-part count M
//   +16 + 16N + 8m  name part m: u32 string offset from P0, u16 (kept),
//                   u16 last-part flag (nonzero ends an entry's name)
//   P0 = 16 + 16N + 8M: NUL-terminated strings
//
// Entry k takes name parts up to its first flagged one and is listed as
// "%04d-<that part>"; the last entry takes the very last part. The table
// travels in a side table "<big name>-fat" and is appended to NEW-.
#include "ExtractContext.h"
#include "HeadBeforeEntries.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kTableOffsetField = 0;
constexpr std::uint64_t kTableSizeField = 4;
constexpr std::uint64_t kHeaderSize = 8;
constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kEntriesOffset = 8;
constexpr std::uint64_t kNamePartsAfterCount = 8;  // the count, then 4 bytes not read
constexpr std::uint64_t kNamePartSize = 8;
constexpr std::uint64_t kLastPartFlag = 6;

// Both size words get the new size; the listing reads the first of them, the
// field declared last.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

constexpr kelvo::SideTableRule kSideTable = {
    .nameSuffix = "-fat",
    .missingCode = "Code 403 -",
    .newFileCode = "Code 401 -",
    .openOrder = kelvo::SideTableOpenOrder::NewFileFirst,
    .writeBack = kelvo::AppendAndPointAt<kTableOffsetField>,
};

// Walks the name parts in order; each entry's name is its last part.
class NameParts {
public:
    NameParts(kelvo::InputFile& table, std::uint64_t first, std::uint32_t count)
        : m_table(table), m_first(first), m_count(count) {}

    std::string NextEntryName(std::uint32_t entry)
    {
        while (m_next < m_count) {
            const std::uint64_t part = m_first + kNamePartSize * m_next++;
            if (m_table.U16LE(part + kLastPartFlag) != 0)
                return StringOf(part);
        }
        kelvo::FailDamaged(m_table.Path(), "the name parts end before the name of entry " + std::to_string(entry));
    }

    std::string LastPart(std::uint32_t entry)
    {
        if (m_count == 0)
            kelvo::FailDamaged(m_table.Path(), "there is no name part for entry " + std::to_string(entry));
        return StringOf(m_first + kNamePartSize * (m_count - 1));
    }

private:
    std::string StringOf(std::uint64_t part)
    {
        const std::uint64_t pool = m_first + kNamePartSize * m_count;
        std::string name = m_table.String(pool + m_table.U32LE(part));
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }

    kelvo::InputFile& m_table;
    std::uint64_t m_first;
    std::uint32_t m_count;
    std::uint32_t m_next = 0;
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dat = context.Input();
    const auto table = kelvo::CopyRegionToSideTable(context, kSideTable, dat.U32LE(kTableOffsetField),
                                                    dat.U32LE(kTableSizeField));
    const std::uint32_t count = table->U32LE(kCountField);
    table->CheckTable(kEntriesOffset, count, kRecord.size, "the entry records");
    const std::uint64_t partCountOffset = kEntriesOffset + std::uint64_t{kRecord.size} * count;
    const std::uint32_t partCount = table->U32LE(partCountOffset);
    table->CheckTable(partCountOffset + kNamePartsAfterCount, partCount, kNamePartSize, "the name parts");

    NameParts parts(*table, partCountOffset + kNamePartsAfterCount, partCount);
    for (std::uint32_t k = 0; k < count; ++k) {
        LbaListEntry entry = kelvo::ReadRecord(*table, kEntriesOffset + std::uint64_t{kRecord.size} * k, kRecord, k);
        const std::string part = k + 1 < count ? parts.NextEntryName(k) : parts.LastPart(k);
        entry.fileName = kelvo::FormatEntryName("%04u-%s", k, part.c_str());
        context.Entries().Add(std::move(entry));
    }
    // The rebuild points the header at the table.
    kelvo::RequireHeadBeforeEntries(context, kHeaderSize, "the header");
}

constexpr kelvo::PluginDescriptor kNarniaDat = {
    .displayName = "PS2 Chronicles Narnia *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .sideTable = &kSideTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kNarniaDat)
