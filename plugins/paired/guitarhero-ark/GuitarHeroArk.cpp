// Guitar Hero (PS2): the ARK archive holds only entry data; its directory is
// the HDR file, a name block, a table of name offsets and an entry table. No
// magic; entries need not be in offset order and are listed by start.
//
//   +0        12 bytes (kept)
//   +12       u32 size of the ARK (bytes); the rebuild writes the new one
//   +16       u32 L: length of the name block
//   +20       L bytes: NUL-terminated names
//   +20+L     u32 K, then K u32 name offsets from the name block's start
//   +24+L+4K  u32 N, then N entries of 20 bytes:
//               +0  u32 start (bytes)      <- LbaPos
//               +4  u32 name index of the file name
//               +8  u32 name index of the folder name
//               +12 u32 size (bytes)
//               +16 4 bytes (kept)
//
// A folder name's dots become 'x' in the list ("." is the top folder).
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kArkSizeField = 12;
constexpr std::uint64_t kNameBlockLength = 16;
constexpr std::uint64_t kNameBlock = 20;
constexpr std::uint64_t kFileNameIndex = 4;
constexpr std::uint64_t kFolderNameIndex = 8;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kRecord = {.size = 20, .fields = kFields};

struct NameTable {
    std::uint64_t blockLength = 0;
    std::uint64_t offsets = 0;   // file offset of the K name offsets
    std::uint32_t count = 0;     // K
};

// The name with the given index; it must end inside the name block.
std::string NameAt(kelvo::InputFile& hdr, const NameTable& names, std::uint32_t index, std::uint32_t entry)
{
    const std::string which = "entry " + std::to_string(entry);
    if (index >= names.count)
        kelvo::FailDamaged(hdr.Path(), which + " names index " + std::to_string(index) + " of " +
                                           std::to_string(names.count) + " names");
    const std::uint32_t offset = hdr.U32LE(names.offsets + 4ull * index);
    if (offset >= names.blockLength)
        kelvo::FailDamaged(hdr.Path(), which + ": a name offset lies past the name block");
    std::string name = hdr.String(kNameBlock + offset);
    if (offset + name.size() >= names.blockLength)
        kelvo::FailDamaged(hdr.Path(), which + ": a name runs past the end of the name block");
    return name;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& hdr = context.Input();
    NameTable names;
    names.blockLength = hdr.U32LE(kNameBlockLength);
    hdr.CheckRange(kNameBlock, names.blockLength, "the name block");
    names.count = hdr.U32LE(kNameBlock + names.blockLength);
    names.offsets = kNameBlock + names.blockLength + 4;
    hdr.CheckTable(names.offsets, names.count, 4, "the name-offset table");
    const std::uint64_t countField = names.offsets + 4ull * names.count;
    const std::uint32_t count = hdr.U32LE(countField);
    const std::uint64_t table = countField + 4;
    hdr.CheckTable(table, count, kRecord.size, "the entry table");

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = table + kRecord.size * i;
        LbaListEntry entry = kelvo::ReadRecord(hdr, record, kRecord, i);
        std::string folder = NameAt(hdr, names, hdr.U32LE(record + kFolderNameIndex), i);
        std::string file = NameAt(hdr, names, hdr.U32LE(record + kFileNameIndex), i);
        std::replace(folder.begin(), folder.end(), '.', 'x');
        std::replace(folder.begin(), folder.end(), '/', '\\');
        std::replace(file.begin(), file.end(), '/', '\\');
        entry.fileName = folder + '\\' + file;
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

// Besides the entry's own fields, the header keeps the length of the ARK that
// Rebuild File wrote; it must fit the 32-bit field.
void WriteEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    kelvo::WriteRecord(context, line, kRecord);

    const std::string& ark = context.Paths().newBigFile;
    std::uint64_t length = 0;
    if (!::GetFileSize(ark, length))
        kelvo::Fail("Code 407- Error!!! Opening [%s]", ark.c_str());
    if (length > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! the rebuilt archive %s is %llu bytes, more than the 32-bit size field of %s "
                    "holds",
                    ark.c_str(), static_cast<unsigned long long>(length), context.Paths().newPatched.c_str());
    unsigned char bytes[4];
    kelvo::StoreUnsigned(bytes, 4, std::endian::little, length);
    context.Write(line, kArkSizeField, bytes, sizeof bytes);
}

constexpr kelvo::PluginDescriptor kGuitarHeroArk = {
    .displayName = "PS2 Guitar Hero MAIN *hdr|*.ark ",
    .bigFileFilter = KELVO_FILTER("ARK File(*.ARK)", "*.ARK"),
    .tableFileFilter = KELVO_FILTER("HDR File(*.HDR)", "*.HDR"),
    .padding = 0,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".ark", .tableFileExtension = ".hdr"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildLine = WriteEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kGuitarHeroArk)
