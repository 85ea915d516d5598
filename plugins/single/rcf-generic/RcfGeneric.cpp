// RCF (PS2, PSP): a header, a table of 12-byte records out of data order, a
// name directory in data order, then the entry data. All little-endian:
//
//   +44          u32 D: offset of the name directory
//   +56          u32 entry count N
//   +60 + 12i    u32 (kept), u32 offset, u32 size of entry i
//   D + 20       first name record: u32 length L, L name bytes, 15 bytes
//                not read; the next record's length lies L + 19 bytes on
//
// The k-th name belongs to the entry with the k-th smallest offset. The name
// directory may also lie behind the data: the rebuild then carries it to the
// new end and moves D.
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kDirectoryField = 44;
constexpr std::uint64_t kCountField = 56;
constexpr std::uint64_t kTableOffset = 60;
constexpr std::uint64_t kFirstNameRecord = 20;
constexpr std::uint64_t kNameRecordExtra = 19;  // length field and the 15 bytes behind the name

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields, .lbaPos = 4};

// The directory's 20 leading bytes, then one record per entry.
std::uint64_t NameDirectoryEnd(kelvo::InputFile& rcf, std::uint64_t directory)
{
    const std::uint32_t count = rcf.U32LE(kCountField);
    std::uint64_t nameRecord = directory + kFirstNameRecord;
    for (std::uint32_t k = 0; k < count && nameRecord < rcf.Size(); ++k)
        nameRecord += rcf.U32LE(nameRecord) + kNameRecordExtra;
    return std::min(nameRecord, rcf.Size());
}

constexpr kelvo::PointedRegion kRegions[] = {
    {.what = "the name directory", .start = kelvo::HeaderWord{.offset = kDirectoryField}, .end = NameDirectoryEnd},
};

std::string ReadName(kelvo::InputFile& rcf, std::uint64_t nameRecord, std::uint32_t length, std::size_t entry)
{
    // Checked before the field is read, so a damaged length allocates nothing.
    rcf.CheckRange(nameRecord + 4, length, "a name in the name directory");
    std::string name = rcf.NameInField(nameRecord + 4, length);
    if (name.size() > kelvo::kMaxNameLength)
        kelvo::FailDamaged(rcf.Path(), "name " + std::to_string(entry) + " is longer than " +
                                           std::to_string(kelvo::kMaxNameLength) + " bytes");
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& rcf = context.Input();
    const std::uint32_t directory = rcf.U32LE(kDirectoryField);
    const std::uint32_t count = rcf.U32LE(kCountField);
    rcf.CheckTable(kTableOffset, count, kRecord.size, "the entry table");

    std::vector<LbaListEntry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        entries.push_back(kelvo::ReadRecord(rcf, kTableOffset + kRecord.size * std::uint64_t{i}, kRecord, i));
    // The names follow data order; equal offsets keep table order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LbaListEntry& a, const LbaListEntry& b) { return a.startLba < b.startLba; });

    std::uint64_t nameRecord = std::uint64_t{directory} + kFirstNameRecord;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::uint32_t length = rcf.U32LE(nameRecord);
        entries[k].fileName = ReadName(rcf, nameRecord, length, k);
        nameRecord += length + kNameRecordExtra;
        context.Entries().Add(std::move(entries[k]));
    }
}

constexpr kelvo::PluginDescriptor kRcfGeneric = {
    .displayName = "PS2 PSP Generic The Hulk|Crash Team*.RCF",
    .bigFileFilter = KELVO_FILTER("RCF File(*.RCF)", "*.RCF"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .regions = kRegions,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kRcfGeneric)
