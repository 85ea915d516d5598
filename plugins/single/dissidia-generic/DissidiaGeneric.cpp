// Final Fantasy Dissidia (PSP) containers; the big file's extension (any
// case) says which of four kinds it is. Little-endian:
//
//   kind   extension     magic at 0            count      records
//   ARC    .arc          "ARC" 01              u32 at 4   from 20, 16 bytes
//   MPK    .mpk          "MPK "                u32 at 8   from 16, 16 bytes
//   pack   .pak, .bin    "mess pak"/"menu pak" u16 at 10  from 16, 8 bytes
//   SSCF   .sscf, .scd   "SSCF"                u16 at 12  from 32, 32 bytes
//
//   ARC    +0 4-byte tag, +4 u32 offset, +8 u32 size  -> "<tag>-%04d.dat"
//   MPK    +0 u32 name offset from the archive's start, +4 offset, +8 size
//          -> the name ('\' for '/', '_' for blanks)
//   pack   +0 u32 offset, +4 u32 size  -> "file%06d.<ext>" from the first
//          four data bytes
//   SSCF   +0 u32 skip word (listed only when 0), +4 offset, +8 size
//          -> "file%06d.vag"; the u32 at 8 of the bank is its length
//
// Numbers count the listed entries in record order; the list runs in offset
// order. On rebuild a pack's entries are followed by 'w' fill to 16 bytes,
// and a sound bank's length is written again.
#include "EntryExtension.h"
#include "ExtractContext.h"
#include "FileLengthField.h"
#include "HeadBeforeEntries.h"
#include "Padding.h"
#include "PathParts.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr std::uint64_t kBankLengthField = 8;
constexpr std::uint32_t kPackAlignment = 16;
constexpr char kPackFill = 0x77;

enum class Naming { Tag, NameOffset, Magic, Vag };

constexpr kelvo::RecordField kFieldsAt4[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 4},
    {.value = kelvo::ListValue::FileSize, .offset = 8},
};

struct Kind {
    std::string_view extensions[2];
    std::string_view magics[2];
    const char* headerError;
    std::uint64_t countField;
    int countWidth;
    std::uint64_t firstRecord;
    kelvo::RecordLayout record;
    Naming naming;
};

constexpr Kind kArc = {{".arc"}, {std::string_view("ARC\x01", 4)}, "Code 101a - invalid file header [arc] %s",
                       4, 4, 20, {.size = 16, .fields = kFieldsAt4, .lbaPos = 4}, Naming::Tag};
constexpr Kind kMpk = {{".mpk"}, {"MPK "}, "Code 101b - invalid file header [mpk] %s",
                       8, 4, 16, {.size = 16, .fields = kFieldsAt4, .lbaPos = 4}, Naming::NameOffset};
constexpr Kind kPack = {{".pak", ".bin"}, {"mess pak", "menu pak"},
                        "Code 101c - invalid file header [mess pak] or [menu pak] %s",
                        10, 2, 16, {.size = 8, .fields = kelvo::kStartAndSizeFields}, Naming::Magic};
constexpr Kind kSscf = {{".sscf", ".scd"}, {"SSCF"}, "Code 101c - invalid file header [sscf] %s",
                        12, 2, 32, {.size = 32, .fields = kFieldsAt4, .lbaPos = 4}, Naming::Vag};
constexpr const Kind* kKinds[] = {&kArc, &kMpk, &kPack, &kSscf};

// A file of none of the six extensions has no layout to read: refused, with
// the code of the step that asks.
const Kind& KindOf(const std::string& bigName, const char* code)
{
    std::string extension = kelvo::SplitPathExtension(bigName.c_str()).str();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Kind* kind : kKinds)
        for (std::string_view known : kind->extensions)
            if (!known.empty() && extension == known)
                return *kind;
    kelvo::Fail("%s - Error!!! %s is none of .arc, .mpk, .pak, .bin, .sscf or .scd, the extensions that tell which "
                "container it is; rename it to the extension of its kind",
                code, bigName.c_str());
}

// directoryEnd grows to the end of every name read, so the caller knows how
// much of the head the rebuilt file must keep.
std::string NameOf(kelvo::InputFile& file, const Kind& kind, std::uint64_t record, const LbaListEntry& entry,
                   std::uint32_t index, std::size_t listed, std::uint64_t& directoryEnd)
{
    switch (kind.naming) {
    case Naming::Tag:
        return kelvo::FormatEntryName("%s-%04u.dat", file.NameInField(record, 4).c_str(), index);
    case Naming::NameOffset: {
        const std::uint32_t at = file.U32LE(record);
        std::string name = file.String(at);
        directoryEnd = std::max<std::uint64_t>(directoryEnd, std::uint64_t{at} + name.size() + 1);
        kelvo::ToListName(name);
        return name;
    }
    case Naming::Magic:
        return kelvo::FormatEntryName(
            "file%06zu.%s", listed,
            kelvo::ExtensionOfEntry(file, kelvo::MagicTable::Dissidia, entry.startLba, entry.fileSize, index));
    case Naming::Vag:
        break;
    }
    return kelvo::FormatEntryName("file%06zu.vag", listed);
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& file = context.Input();
    const Kind& kind = KindOf(context.Arguments().bigName, "Code 101e");
    // Checked here: the magics and their code depend on the kind the name gives.
    if (std::none_of(std::begin(kind.magics), std::end(kind.magics),
                     [&](std::string_view magic) { return !magic.empty() && file.Matches(0, magic); }))
        kelvo::Fail(kind.headerError, file.Path().c_str());

    const std::uint32_t count = kind.countWidth == 2 ? file.U16LE(kind.countField) : file.U32LE(kind.countField);
    file.CheckTable(kind.firstRecord, count, kind.record.size, "the record table");
    std::uint64_t directoryEnd = kind.firstRecord + std::uint64_t{kind.record.size} * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kind.firstRecord + std::uint64_t{kind.record.size} * i;
        if (kind.naming == Naming::Vag && file.U32LE(record) != 0)
            continue;
        LbaListEntry entry = kelvo::ReadRecord(file, record, kind.record, i);
        entry.fileName = NameOf(file, kind, record, entry, i, context.Entries().Size(), directoryEnd);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();

    kelvo::RequireHeadBeforeEntries(context, directoryEnd, "the records and names");
}

void PatchEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    const Kind& kind = KindOf(context.Arguments().bigName, "Code 401e");
    kelvo::WriteRecord(context, line, kind.record);
    if (kind.naming != Naming::Magic)
        return;
    // The fill runs from the entry's end to its 16-byte boundary: the room
    // Rebuild File padded, inside NEW-.
    const std::uint64_t end = std::uint64_t{line.values.startLba} + line.values.fileSize;
    if (end > UINT32_MAX)
        kelvo::Fail("Code 408 - Error!!! the entry of line %ld ends at %llu, beyond the 4 GiB a pack can address",
                    line.number, static_cast<unsigned long long>(end));
    const std::string fill(kelvo::PaddingTo(end, kPackAlignment), kPackFill);
    if (!fill.empty())
        context.Write(line, end, fill.data(), fill.size());
}

void StoreBankLength(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>&)
{
    if (&KindOf(context.Arguments().bigName, "Code 401e") == &kSscf)
        kelvo::StoreFileLength(context, kBankLengthField);
}

constexpr kelvo::PluginDescriptor kDissidiaGeneric = {
    .displayName = "psp Final Fantasy Dissidia Generic |*.arc|*.pak|*.mpk",
    .bigFileFilter = KELVO_FILTER("ARC|PAK|MPK File(*.ARC|PAK|MPK)", "*.ARC;*.PAK;*.MPK;*BIN;*.SSCF;*.SCD"),
    .padding = 16,
    .trailer = {.headerTag = "apms Header"},
    .extract = ListEntries,
    .rebuildLine = PatchEntry,
    .afterLines = StoreBankLength,
    .inPlace = {.patchesBehindHead = true},
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kDissidiaGeneric)
