/*
 * Lists BF archives and writes changed positions and sizes back into their tables. Both directions
 * first work out a TableShape from header words, so listing and patching find the same records.
 * ListTable adds the 4-byte size word to each size and PatchLine takes it off again, so the two
 * must change together. For a scrambled archive, DescrambleToSideTable comes before listing and
 * Rescramble after patching; XOR with one key undoes itself, so both use the same loop.
 */
#include "BfArchive.h"

#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstring>

namespace bf {

namespace {

constexpr std::uint64_t kVersionField = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kSlotsField = 32;
constexpr std::uint64_t kOffsetTableField = 52;
constexpr std::uint64_t kFirstPositionField = 68;
constexpr std::uint64_t kHeaderLength = 72;
// Counts from the start of a name record, unlike the header positions above.
constexpr std::uint64_t kNameField = 20;

// Reads the shape from four header words, wherever they come from.
template <class ReadWord>
TableShape ShapeFrom(ReadWord word, const Variant& variant, const char* code, const std::string& path)
{
    TableShape shape;
    shape.count = word(kCountField);
    shape.offsetTable = variant.offsetTableInHeader ? word(kOffsetTableField) : kFixedOffsetTable;
    // The name table follows S slots of 8 bytes counted from 68, even when the header puts the
    // offset table elsewhere. S is not the entry count: 100 slots put the names at 868, however
    // many entries are in use.
    shape.nameTable = kFixedOffsetTable + 8 * std::uint64_t{word(kSlotsField)};
    shape.recordLength = variant.recordLength;
    // Guessing a length for another version would misplace every name record after the first, so
    // the call fails instead.
    if (shape.recordLength == 0) {
        const std::uint32_t version = word(kVersionField);
        if (version != 34 && version != 36)
            kelvo::Fail("%s - Error!!! %s has version %u; only versions 34 and 36 have a known name record", code,
                        path.c_str(), version);
        shape.recordLength = version == 34 ? 84 : 88;
    }
    return shape;
}

} // namespace

TableShape ReadShape(kelvo::InputFile& header, const Variant& variant)
{
    return ShapeFrom([&](std::uint64_t at) { return header.U32LE(at); }, variant, "Code 101v", header.Path());
}

std::unique_ptr<kelvo::InputFile> DescrambleToSideTable(kelvo::ExtractContext& context,
                                                        const kelvo::SideTableRule& rule)
{
    kelvo::InputFile& archive = context.Input();
    // The word at 68 is itself scrambled, so it needs the key before it can serve as the region's
    // length.
    const std::uint32_t length = archive.U32LE(kFirstPositionField) ^ kTableKey;
    // Every word of the region is rescrambled over NEW-, so it must end on a
    // word and hold at least the header.
    if (length < kHeaderLength || length % 4 != 0)
        kelvo::FailDamaged(archive.Path(), "the scrambled table region's length " + std::to_string(length) +
                                               " is not a whole number of words after the header");
    // Comes before the allocation, so a damaged length fails here instead of asking for a buffer
    // of up to 4 GiB.
    archive.CheckRange(0, length, "the scrambled table region");
    std::string region(length, '\0');
    archive.Read(0, region.data(), region.size());
    // Starts at 4 because the first word, which holds the magic, is stored plain.
    for (std::size_t at = 4; at < region.size(); at += 4)
        kelvo::StoreLE32(&region[at], kelvo::LoadLE32(&region[at]) ^ kTableKey);
    return kelvo::WriteSideTable(context, rule, region);
}

std::string ListName(const std::string& stored, std::uint32_t index)
{
    // Without a dot, find gives npos; min turns that into the length, so the index goes at the
    // end. For index 7, "maps/a.b.tex" becomes "maps\a-0007.b.tex".
    const std::size_t dot = std::min(stored.find('.'), stored.size());
    std::string name = stored.substr(0, dot) + kelvo::FormatEntryName("-%04u", index) + stored.substr(dot);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

void ListTable(kelvo::ExtractContext& context, kelvo::InputFile& offsets, kelvo::InputFile& names,
               const TableShape& shape)
{
    offsets.CheckTable(shape.offsetTable, shape.count, kOffsetRecord.size, "the offset table");
    names.CheckTable(shape.nameTable, shape.count, shape.recordLength, "the name table");
    for (std::uint32_t i = 0; i < shape.count; ++i) {
        const std::uint64_t nameRecord = shape.nameTable + std::uint64_t{shape.recordLength} * i;
        LbaListEntry entry = kelvo::ReadRecord(offsets, shape.offsetTable + kOffsetRecord.size * std::uint64_t{i},
                                               kOffsetRecord, i);
        const std::uint32_t dataSize = names.U32LE(nameRecord);
        // The sum must stay within 32 bits: a data size of FFFFFFFC would list as 0, while
        // FFFFFFFB still fits as FFFFFFFF.
        if (dataSize > UINT32_MAX - 4)
            kelvo::FailDamaged(names.Path(), "entry " + std::to_string(i) + "'s size does not fit a list column");
        entry.fileSize = dataSize + 4;
        entry.fileName = ListName(names.String(nameRecord + kNameField), i);
        context.Entries().Add(std::move(entry));
    }
}

void PatchLine(kelvo::RebuildContext& context, const kelvo::RelinkLine& line, const Variant& variant)
{
    const TableShape shape = ShapeFrom([&](std::uint64_t at) { return context.TargetU32LE(at); }, variant,
                                       "Code 408v", context.TargetPath());

    const std::uint64_t position = line.values.lbaPos;
    // With a position before the table the subtraction wraps, but the first test below rejects it
    // before the index is used. With the table at 68, position 84 gives index 2, and 70 fails the
    // remainder test.
    const std::uint64_t index = (position - shape.offsetTable) / kOffsetRecord.size;
    if (position < shape.offsetTable || (position - shape.offsetTable) % kOffsetRecord.size != 0 ||
        index >= shape.count)
        kelvo::Fail("Code 402p - Error!!! the position %08llX of line %ld of %s is not an offset record of %s",
                    static_cast<unsigned long long>(position), line.number, context.Paths().relinkList.c_str(),
                    context.TargetPath().c_str());
    // A smaller size would wrap to nearly 4 GiB when the size word is subtracted below.
    if (line.values.fileSize < 4)
        kelvo::Fail("Code 408 - Error!!! the size %08X of line %ld of %s is less than the 4-byte size word every "
                    "entry starts with",
                    line.values.fileSize, line.number, context.Paths().relinkList.c_str());

    // Writes the start alone, as the offset record has no size field. The size goes to the first
    // word of the name record with the same index: a listed 1004 is stored as 1000.
    kelvo::WriteRecord(context, line, kOffsetRecord);
    unsigned char dataSize[4];
    kelvo::StoreLE32(dataSize, line.values.fileSize - 4);
    context.Write(line, shape.nameTable + shape.recordLength * index, dataSize, sizeof dataSize);
}

void RequireSideTableInHead(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    kelvo::RequireDirectoryInHead(context, lines, context.TargetSize());
}

void Rescramble(kelvo::SideTableWriteBack& writeBack)
{
    const std::uint64_t length = writeBack.SideTableSize();
    if (length < kHeaderLength || length % 4 != 0 || length > writeBack.NewFileSize())
        kelvo::Fail("Code 403r - Error!!! the scrambled table (%llu bytes) does not fit the head of %s; run "
                    "1. Extract LBA again on the original file",
                    static_cast<unsigned long long>(length), writeBack.NewFilePath().c_str());
    // The check above guarantees at least 72 bytes, so the subtraction cannot wrap. Byte 0 of this
    // buffer is byte 4 of the table, which keeps the loop on the same words that were descrambled.
    std::string region(static_cast<std::size_t>(length - 4), '\0');
    writeBack.ReadSide(4, region.data(), region.size());
    for (std::size_t at = 0; at < region.size(); at += 4)
        kelvo::StoreLE32(&region[at], kelvo::LoadLE32(&region[at]) ^ kTableKey);
    writeBack.WriteNewFile(4, region.data(), region.size());
}

} // namespace bf
