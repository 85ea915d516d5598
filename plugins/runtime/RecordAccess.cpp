#include "RecordAccess.h"

#include "ByteOrder.h"
#include "Padding.h"
#include "PluginFailure.h"
#include "RebuildContext.h"

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvo {

namespace {

std::uint32_t& ValueOf(LbaListEntry& entry, ListValue value)
{
    switch (value) {
    case ListValue::FileSize:
        return entry.fileSize;
    case ListValue::FileId:
        return entry.fileId;
    case ListValue::HashString:
        return entry.hashString;
    case ListValue::StartLba:
        break;
    }
    return entry.startLba;
}

const char* NameOf(ListValue value)
{
    switch (value) {
    case ListValue::FileSize:
        return "size";
    case ListValue::FileId:
        return "file id";
    case ListValue::HashString:
        return "hash";
    case ListValue::StartLba:
        break;
    }
    return "start";
}

std::uint32_t LoadField(InputFile& file, std::uint64_t at, const RecordField& field)
{
    unsigned char bytes[4];
    file.Read(at, bytes, static_cast<std::size_t>(field.width));
    return static_cast<std::uint32_t>(LoadUnsigned(bytes, field.width, field.order));
}

std::uint64_t BaseFromHeader(const DataBase& base, const std::function<void(std::uint64_t, void*, std::size_t)>& read)
{
    if (base.fromHeader) {
        std::vector<unsigned char> header(base.headerLength);
        read(0, header.data(), header.size());
        return base.fromHeader(header);
    }
    unsigned char word[4];
    read(base.field, word, sizeof word);
    return LoadLE32(word) / base.divisor;
}

} // namespace

std::uint64_t ReadDataBase(InputFile& file, const DataBase& base)
{
    return BaseFromHeader(base, [&](std::uint64_t at, void* bytes, std::size_t length) { file.Read(at, bytes, length); });
}

std::uint64_t ReadDataBase(RebuildContext& context, const DataBase& base)
{
    return BaseFromHeader(base,
                          [&](std::uint64_t at, void* bytes, std::size_t length) { context.ReadTarget(at, bytes, length); });
}

std::uint32_t ListPosition(const InputFile& file, std::uint64_t offset)
{
    if (offset > std::numeric_limits<std::uint32_t>::max())
        Fail("Code 101o - Error!!! the record at %llu of %s lies beyond the 4 GiB a list can address",
             static_cast<unsigned long long>(offset), file.Path().c_str());
    return static_cast<std::uint32_t>(offset);
}

LbaListEntry ReadRecord(InputFile& file, std::uint64_t recordOffset, const RecordLayout& layout,
                        std::uint64_t entryNumber)
{
    LbaListEntry entry;
    entry.lbaPos = ListPosition(file, recordOffset + layout.lbaPos);
    for (const RecordField& field : layout.fields) {
        if (field.use == FieldUse::WriteOnly)
            continue;
        const std::uint32_t units = LoadField(file, recordOffset + field.offset, field) & field.ListedBits();
        const std::uint64_t bytes = std::uint64_t{units} * field.unit;
        if (bytes > std::numeric_limits<std::uint32_t>::max())
            Fail("Code 101o - Error!!! the %s of entry %llu of %s, %u units of %u bytes, lies beyond the 4 GiB a "
                 "list can hold; the table is damaged or not of this format",
                 NameOf(field.value), static_cast<unsigned long long>(entryNumber), file.Path().c_str(), units,
                 field.unit);
        std::uint64_t listed = bytes;
        if (field.base.Declared()) {
            listed += ReadDataBase(file, field.base);
            if (listed > std::numeric_limits<std::uint32_t>::max())
                FailDamaged(file.Path(), "entry " + std::to_string(entryNumber) + " starts beyond 4 GiB");
        }
        ValueOf(entry, field.value) = static_cast<std::uint32_t>(listed);
    }
    return entry;
}

void WriteRecord(RebuildContext& context, const RelinkLine& line, const RecordLayout& layout)
{
    if (line.values.lbaPos < layout.lbaPos)
        Fail("Code 402p - Error!!! the position of line %ld of %s lies before the start of %s", line.number,
             context.Paths().relinkList.c_str(), context.TargetPath().c_str());
    const std::uint64_t record = line.values.lbaPos - layout.lbaPos;
    LbaListEntry values = line.values;
    for (const RecordField& field : layout.fields) {
        if (field.use == FieldUse::ListOnly)
            continue;
        const std::uint32_t value = field.base.Declared()
                                        ? StartFromDataBase(context, line, ReadDataBase(context, field.base))
                                        : ValueOf(values, field.value);
        if (field.fit == Fit::WholeUnits && value % field.unit != 0)
            Fail("Code 408s - Error!!! the %s %08X of line %ld of %s is not a multiple of %u bytes; rebuild the big "
                 "file with this plug-in so every entry starts on one",
                 NameOf(field.value), value, line.number, context.Paths().relinkList.c_str(), field.unit);
        std::uint64_t units = RoundUpTo(value, field.unit) / field.unit;
        if (field.encode)
            units = field.encode(static_cast<std::uint32_t>(units));
        if ((units & ~std::uint64_t{field.ValueBits()}) != 0)
            Fail("Code 408 - Error!!! the %s %u of line %ld of %s does not fit its %d-bit field in %s", NameOf(field.value),
                 value, line.number, context.Paths().relinkList.c_str(), std::popcount(field.ValueBits()),
                 context.TargetPath().c_str());

        const std::uint64_t at = record + field.offset;
        unsigned char bytes[4] = {};
        std::uint32_t word = static_cast<std::uint32_t>(units);
        if (field.keptBits != 0) {
            context.ReadTarget(at, bytes, static_cast<std::size_t>(field.width));
            word |= static_cast<std::uint32_t>(LoadUnsigned(bytes, field.width, field.order)) & field.keptBits;
        }
        StoreUnsigned(bytes, field.width, field.order, word);
        context.Write(line, at, bytes, static_cast<std::size_t>(field.width));
    }
}

std::uint32_t StartFromDataBase(const RebuildContext& context, const RelinkLine& line, std::uint64_t dataBase)
{
    const std::uint32_t start = line.values.startLba;
    if (start < dataBase)
        Fail("Code 408 - Error!!! the StartLba %08X of line %ld of %s lies before the data area at %08llX of %s",
             start, line.number, context.Paths().relinkList.c_str(), static_cast<unsigned long long>(dataBase),
             context.TargetPath().c_str());
    return static_cast<std::uint32_t>(start - dataBase);
}

} // namespace kelvo
