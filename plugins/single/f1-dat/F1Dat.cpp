// Formula One DAT (PSP): an 8-byte header, the entry data, and a table block
// behind the data, all little-endian, no magic:
//
//   +0  u32 position of the table block     +4  u32 its length
//
//   table block:
//     +4             u32 entry count N
//     +8 + 16i       entry i: u32 offset, u32 size (a second copy), u32 size,
//                    u32 unknown
//     +8 + 16N       u32 count M of name records
//     +12 + 16N      M name records of 8 bytes: u16 K, u16 ?, u16 offset of
//                    the name in the strings, u16 ?; the first is never read
//     +16 + 16N + 8M the NUL-terminated name strings
//
// The name records are read in order: one whose K + entry index is 0 modulo
// 65536 names that entry's file, any other names a folder that holds the
// files from there on (folders do not nest). An entry is listed as
// "\folder\0005-name", or "0000-name" before the first folder.
//
// The block travels in a side table: the list's LbaPos points into that copy,
// and the patched copy is appended to NEW- with the header pointing at it.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SideTable.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kBlockField = 0;
constexpr std::uint64_t kLengthField = 4;
constexpr std::uint64_t kCountField = 4;
constexpr std::uint64_t kTableOffset = 8;
constexpr std::uint64_t kNameRecordSize = 8;
// Both size words get the new size; the listing reads the one at +8, the
// field declared last.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

constexpr kelvo::SideTableRule kBlockCopy = {
    .nameSuffix = "-fat",
    .newFileCode = "Code 401 -",
    .writeBack = kelvo::AppendAndPointAt<kBlockField>,
};

// The name records between the entry table and the strings, consumed in order.
class NameRecords {
public:
    NameRecords(kelvo::InputFile& block, std::uint32_t entries) : m_block(block)
    {
        const std::uint64_t countAt = kTableOffset + kRecord.size * entries;
        const std::uint32_t count = block.U32LE(countAt);
        m_next = countAt + 4 + kNameRecordSize;  // the first record is not read
        m_end = countAt + 4 + kNameRecordSize * count;
        m_strings = countAt + 8 + kNameRecordSize * count;
        block.CheckTable(countAt + 4, count, kNameRecordSize, "the name records");
    }

    // The file name of entry index; folder records met on the way set the prefix.
    std::string FileOf(std::uint32_t index)
    {
        for (;;) {
            if (m_next >= m_end)
                kelvo::FailDamaged(m_block.Path(),
                                   "the name records end before entry " + std::to_string(index) + " is named");
            const std::uint16_t k = m_block.U16LE(m_next);
            std::string name = m_block.String(m_strings + m_block.U16LE(m_next + 4));
            m_next += kNameRecordSize;
            if (static_cast<std::uint16_t>(k + index) == 0)
                return name;
            m_prefix = "\\" + name + "\\";
        }
    }

    const std::string& Prefix() const { return m_prefix; }

private:
    kelvo::InputFile& m_block;
    std::uint64_t m_next = 0, m_end = 0, m_strings = 0;
    std::string m_prefix;
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& dat = context.Input();
    const std::uint32_t position = dat.U32LE(kBlockField);
    const std::uint32_t length = dat.U32LE(kLengthField);
    const auto block = kelvo::CopyRegionToSideTable(context, kBlockCopy, position, length);

    const std::uint32_t count = block->U32LE(kCountField);
    block->CheckTable(kTableOffset, count, kRecord.size, "the entry table");
    NameRecords names(*block, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(*block, kTableOffset + kRecord.size * i, kRecord, i);
        const std::string file = names.FileOf(i);
        entry.fileName = names.Prefix() + kelvo::FormatEntryName("%04u-", i) + file;
        std::replace(entry.fileName.begin(), entry.fileName.end(), ' ', '_');
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kF1Dat = {
    .displayName = "psp Formula One *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .padding = 2048,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .keptHeader = kLengthField + 4,
    .record = kRecord,
    .sideTable = &kBlockCopy,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kF1Dat)
