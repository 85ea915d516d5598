// Need for Speed Underground 2 (PS2, Xbox), every part at once: the ZDIR file
// lists the entries of all numbered parts (ZZDATA0.BIN, ZZDATA1.BIN, ...),
// 24-byte records from offset 0 and nothing else.
//
//   +0    u32 (kept)
//   +4    u32 part number: the part file holding the entry   (FileID)
//   +8    u32 start (2048-byte sectors, in its part)   <- LbaPos
//   +12   u32 (kept)
//   +16   u32 size (bytes)
//   +20   u32 (kept)
//
// Entries are named from their first bytes, some by a path they carry. The
// index's first record marks the archive as multi-part; the rebuilt big file
// holds every entry, so the rebuild moves each one into part 0, and only
// part 0 may be opened.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "FirstPart.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t kPartField = 4;
constexpr std::uint32_t kMultiPartWord = 5;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 8, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileSize, .offset = 16},
};
constexpr kelvo::RecordLayout kRecord = {.size = 24, .fields = kFields, .lbaPos = 8};

using Magic = std::array<unsigned char, 4>;

// A magic of four letters, in file order.
constexpr Magic Bytes(const char (&text)[5])
{
    return {static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]),
            static_cast<unsigned char>(text[2]), static_cast<unsigned char>(text[3])};
}

constexpr Magic kPathMagicB3 = {0x00, 0x00, 0x30, 0xB3};
constexpr Magic kPathMagic80 = {0x00, 0x40, 0x13, 0x80};
constexpr Magic kPathMagic21 = {0x21, 0x41, 0x03, 0x00};
constexpr Magic kElfMagic = {0x10, 0x40, 0xE3, 0x00};
constexpr Magic kErtsMagic = {0x00, 0x90, 0x03, 0x00};

// What an entry's first 16 bytes tell about its name: its magic (+0), where
// four letters naming its kind lie (+4) and a place kPathDistance bytes before
// the path it carries (+12, signed); +8 is not used. Both places count from
// the entry's start. Bytes past the end of its part read as 0 (a short entry
// at the end of a part).
struct EntryHead {
    Magic magic = {};
    std::int64_t kindOffset = 0;
    std::int64_t pathOffset = 0;
};

constexpr std::int64_t kPathDistance = 64;

EntryHead ReadEntryHead(kelvo::InputFile& part, std::uint64_t start)
{
    unsigned char bytes[16] = {};
    if (start < part.Size())
        part.Read(start, bytes, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof bytes, part.Size() - start)));
    EntryHead head;
    std::memcpy(head.magic.data(), bytes, head.magic.size());
    head.kindOffset = kelvo::LoadLE32(bytes + 4);
    head.pathOffset = static_cast<std::int32_t>(kelvo::LoadLE32(bytes + 12));
    return head;
}

// A place the entry's own words point to, inside its part.
std::uint64_t PlaceIn(kelvo::InputFile& part, std::uint64_t start, std::int64_t offset, std::uint64_t length)
{
    const std::int64_t at = static_cast<std::int64_t>(start) + offset;
    if (at < 0)
        kelvo::FailDamaged(part.Path(), "an entry at " + std::to_string(start) + " names a place before the file");
    part.CheckRange(static_cast<std::uint64_t>(at), length, "a name an entry points to");
    return static_cast<std::uint64_t>(at);
}

// An entry that carries its own path: "../" and "./" in front become folders
// "BI\" and "B\", so the name stays inside the extraction folder.
std::string CarriedPathName(kelvo::InputFile& part, std::uint64_t start, const EntryHead& head, std::uint64_t j,
                            bool wholeString)
{
    std::string path = part.String(PlaceIn(part, start, head.pathOffset + kPathDistance, 1));
    for (char& c : path)
        if (c == '/')
            c = '\\';
    if (!path.empty() && path[0] == '.')
        path[0] = 'B';
    if (path.size() > 1 && path[1] == '.')
        path[1] = 'I';
    if (wholeString)
        return kelvo::FormatEntryName("file%04llu_%s.dat", static_cast<unsigned long long>(j), path.c_str());
    const std::size_t slash = path.rfind('\\');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t extStart = dot == std::string::npos || dot < nameStart ? path.size() : dot;
    return path.substr(0, nameStart) +
           kelvo::FormatEntryName("file%04llu_", static_cast<unsigned long long>(j)) +
           path.substr(nameStart, extStart - nameStart) + path.substr(extStart);
}

// Four bytes the entry points to name its kind.
std::string NamedKind(kelvo::InputFile& part, std::uint64_t start, const EntryHead& head, std::uint64_t j)
{
    char text[5] = {};
    part.Read(PlaceIn(part, start, head.kindOffset, 4), text, 4);
    std::string extension(text);
    for (char& c : extension)
        if (c == '/')
            c = '\\';
    for (std::size_t i = 0; i < 2 && i < extension.size(); ++i)
        if (extension[i] == '.')
            extension[i] = '_';
    return kelvo::FormatEntryName("file%04llu.%s", static_cast<unsigned long long>(j), extension.c_str());
}

std::string PlainName(const EntryHead& head, std::uint64_t j)
{
    const char* extension = "dat";
    if (j > 999 && j < 1007)
        extension = "dmy";
    if ((j > 1180 && j < 1191) || (j > 1192 && j < 1199) || j == 8)
        extension = "txt";
    if (head.magic == kElfMagic || j == 1290)
        extension = "elf";
    if (head.magic == kErtsMagic)
        extension = "ERTS";
    return kelvo::FormatEntryName("file%04llu.%s", static_cast<unsigned long long>(j), extension);
}

std::string EntryName(kelvo::InputFile& part, std::uint32_t partNumber, std::uint64_t start, std::uint64_t j)
{
    EntryHead head = ReadEntryHead(part, start);
    const Magic& magic = head.magic;
    const bool part1 = partNumber == 1, part2 = partNumber == 2;
    if (magic == Bytes("xDFP") || magic == Bytes("Gnsu") || magic == Bytes("MOIR") ||
        (magic == Bytes("ABKC") && part2) || (magic == Bytes("MPCh") && part1))
        head.kindOffset = 0;
    if (magic == kPathMagic21 && part2)
        head.pathOffset = -40;
    if (magic == kPathMagic80 && (part1 || part2))
        head.pathOffset = -16;

    if ((magic == kPathMagicB3 || magic == kPathMagic80) && (part1 || part2))
        return CarriedPathName(part, start, head, j, false);
    if (magic == kPathMagic21 && part2)
        return CarriedPathName(part, start, head, j, true);
    if ((magic == Bytes("SCHl") && (part1 || partNumber == 3)) || (magic == Bytes("MPCh") && part1) ||
        (magic == Bytes("ABKC") && part2) || magic == Bytes("xDFP") || magic == Bytes("Gnsu") ||
        magic == Bytes("MOIR") || magic == Bytes("LOCH"))
        return NamedKind(part, start, head, j);
    return PlainName(head, j);
}

// The part files share the big file's name up to its closing digits.
std::string PartBaseOf(const DerivedFileNames& paths, const std::string& bigName, std::string& extension)
{
    const std::size_t dot = bigName.rfind('.');
    std::string base = bigName.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : bigName.substr(dot);
    std::size_t first = base.size();
    while (first > 0 && std::isdigit(static_cast<unsigned char>(base[first - 1])))
        --first;
    if (first == base.size())
        kelvo::Fail("Code 201p - Error!!! %s is no numbered part; open a part such as ZZDATA0.BIN under its own name",
                    paths.bigFile.c_str());
    return base.substr(0, first);
}

void ListEntries(kelvo::ExtractContext& context)
{
    const DerivedFileNames& paths = context.Paths();
    std::string extension;
    const std::string partBase = PartBaseOf(paths, context.Arguments().bigName, extension);
    kelvo::RequireFirstPartOpened(context, partBase + "0" + extension);
    kelvo::InputFile& zdir = context.Input();

    kelvo::InputFile part;
    std::uint32_t openPart = 0;
    bool partOpen = false;
    const std::uint64_t records = zdir.Size() / kRecord.size;
    for (std::uint64_t j = 0; j < records; ++j) {
        const std::uint64_t record = kRecord.size * j;
        const std::uint32_t partNumber = zdir.U32LE(record + kPartField);
        if (!partOpen || partNumber != openPart) {
            const std::string partPath =
                context.Arguments().bigFolder + partBase + std::to_string(partNumber) + extension;
            if (!part.Open(partPath))
                kelvo::Fail("Code 201a - Error!!! Opening %s", partPath.c_str());
            openPart = partNumber;
            partOpen = true;
        }
        LbaListEntry entry = kelvo::ReadRecord(zdir, record, kRecord, j);
        entry.fileId = partNumber;
        entry.fileName = EntryName(part, partNumber, entry.startLba, j);
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SetMultiPartRecord(kMultiPartWord);
}

void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, kRecord);
    const unsigned char partZero[4] = {};
    context.Write(line, line.values.lbaPos - kRecord.lbaPos + kPartField, partZero, sizeof partZero);
}

constexpr kelvo::PluginDescriptor kNfsu2Zzdata = {
    .displayName = "PS2 XBOX NFSU2 *.BIN|*.BIN",
    .bigFileFilter = KELVO_FILTER("ZZDATA File(ZZDATA*.BIN)", "ZZDATA*.BIN"),
    .tableFileFilter = KELVO_FILTER("ZDIR File(*R.BIN)", "*R.BIN"),
    .padding = 2048,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kNfsu2Zzdata)
