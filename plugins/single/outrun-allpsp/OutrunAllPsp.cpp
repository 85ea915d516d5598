// OutRun 2006 ALL.PSP (PSP): a count and a table of 16-byte records without
// names. Little-endian:
//
//   +0          u32 entry count N
//   +16 + 16i   u32 (kept), u32 offset, u32 size, u32 size again
//
// Entries are listed in data order and named by table index and first bytes;
// an executable behind a ~SCE header keeps the module name of the ~PSP
// header that follows it (NUL-terminated at +74).
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kTableOffset = 16;
constexpr std::uint64_t kModuleNameOffset = 74;
// Longer names are cut here, so the whole list name stays within bounds.
constexpr std::uint64_t kMaxModuleName = 200;

constexpr kelvo::RecordField kListedFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};
constexpr kelvo::RecordField kWrittenFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kListedRecord = {.size = 16, .fields = kListedFields, .lbaPos = 4};
constexpr kelvo::RecordLayout kWrittenRecord = {.size = 16, .fields = kWrittenFields, .lbaPos = 4};

// The module name runs to its NUL, but not past the entry's end.
std::string ModuleName(kelvo::InputFile& psp, std::uint32_t start, std::uint32_t size)
{
    if (size <= kModuleNameOffset)
        return "file";
    std::string name =
        psp.NameInField(start + kModuleNameOffset, std::min<std::uint64_t>(size - kModuleNameOffset, kMaxModuleName));
    std::replace(name.begin(), name.end(), '!', 'A');
    return name;
}

std::string NameOf(kelvo::InputFile& psp, std::uint32_t start, std::uint32_t size, std::uint32_t index)
{
    const char* base = "file";
    const char* extension = "dat";
    std::string moduleName;
    // An entry that starts too near the end of the file has no bytes to tell its kind.
    char first[4] = {};
    if (start + std::uint64_t{4} <= psp.Size())
        psp.Read(start, first, sizeof first);
    if (std::memcmp(first, "PSMF", 4) == 0) {
        extension = "pmf";
    } else if (std::memcmp(first, "~PSP", 4) == 0) {
        extension = "prx";
    } else if (std::memcmp(first, "~SCE", 4) == 0) {
        extension = "prx";
        moduleName = ModuleName(psp, start, size);
        base = moduleName.c_str();
    } else if (std::memcmp(first, "RIFF", 4) == 0) {
        extension = "at3";
    }
    return kelvo::FormatEntryName("%s_%06u.%s", base, index, extension);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& psp = context.Input();
    const std::uint32_t count = psp.U32LE(0);
    psp.CheckTable(kTableOffset, count, kListedRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(psp, kTableOffset + kListedRecord.size * std::uint64_t{i}, kListedRecord, i);
        entry.fileName = NameOf(psp, entry.startLba, entry.fileSize, i);
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
    context.Entries().SortByStartLba();
}

constexpr kelvo::PluginDescriptor kOutrunAllPsp = {
    .displayName = "psp Outrun 2006 Coast 2 Coast ALL *.PSP",
    .bigFileFilter = KELVO_FILTER("ALL File(*.PSP)", "*.PSP"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kWrittenRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kOutrunAllPsp)
