/*
 * Walks the records of a ZAP, once to list its files and again to check a rebuilt one. The walk
 * folds folder records into a running prefix and returns only files, each with its record offset,
 * size and data unit. As records hold no positions, both callers sum the starts in record order
 * from the first data offset. The listing stores those sums; the check compares them with the
 * relink lines, which it pairs with files by record offset.
 */
#include "ZapArchive.h"

#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "Padding.h"
#include "RebuildContext.h"
#include "RebuiltFileReading.h"
#include "RecordAccess.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace kelvo::zap {

namespace {

constexpr std::uint64_t kFirstDataField = 4;
constexpr std::uint64_t kRecordCountField = 8;
constexpr std::uint64_t kFirstRecord = 18;
constexpr std::uint64_t kRecordOverhead = 8;  // size, length and the two bytes behind the name
constexpr std::uint64_t kNameField = 6;
constexpr std::size_t kMaxName = 2047;

} // namespace

std::uint32_t DataUnits::UnitOf(std::string_view ownName) const
{
    if (largeExtension == nullptr)
        return unit;
    const std::size_t dot = ownName.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : ownName.substr(dot + 1);
    return extension == largeExtension ? largeUnit : unit;
}

ZapRecords ReadRecords(InputFile& zap, const DataUnits& units)
{
    ZapRecords records;
    records.firstData = zap.U32LE(kFirstDataField);
    const std::uint32_t count = zap.U32LE(kRecordCountField);
    // This covers only the least room the records can take, with every name empty; the loop checks
    // each name's own length.
    zap.CheckTable(kFirstRecord, count, kRecordOverhead, "the records");

    std::string prefix;
    std::uint64_t record = kFirstRecord;
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::uint32_t size = zap.U32LE(record);
        const std::uint16_t length = zap.U16LE(record + 4);
        zap.CheckRange(record + kNameField, length, "a record's name");
        const std::string name = zap.NameInField(record + kNameField, length);
        if (name.size() > kMaxName)
            FailDamaged(zap.Path(), "the name of record " + std::to_string(r) + " is longer than " +
                                        std::to_string(kMaxName) + " bytes");
        if (size == 0) {
            // One ".." drops the whole prefix, not one level: after "a/" and "b/" the prefix is
            // "a/b/", then empty. No separator is added here, so folder names must bring their
            // own.
            if (name == "..")
                prefix.clear();
            else
                prefix += name;
        } else {
            // The unit is chosen from the name without the prefix, so a dot in an enclosing
            // folder's name cannot pass for the extension.
            ZapFile file{record, size, units.UnitOf(name), prefix + name};
            std::replace(file.fileName.begin(), file.fileName.end(), '/', '\\');
            if (file.fileName.size() > kMaxNameLength)
                FailDamaged(zap.Path(), "the name of record " + std::to_string(r) + " with its folders is longer than " +
                                            std::to_string(kMaxNameLength) + " bytes");
            records.files.push_back(std::move(file));
        }
        // The stored length sets the step, not name.size(): a length of 5 moves 13 bytes on, to
        // the next size field.
        record += length + kRecordOverhead;
        PumpMessages();
    }
    records.end = record;
    return records;
}

void ListFiles(ExtractContext& context, const DataUnits& units)
{
    InputFile& zap = context.Input();
    ZapRecords records = ReadRecords(zap, units);
    std::uint64_t start = records.firstData;
    for (ZapFile& file : records.files) {
        // The sum is kept in 64 bits so that passing 4 GiB is caught here, before the cast below
        // would wrap it.
        if (start > std::numeric_limits<std::uint32_t>::max())
            FailDamaged(zap.Path(), file.fileName + " would start beyond the 4 GiB a list can hold");
        LbaListEntry entry = ReadRecord(zap, file.record, kRecord, context.Entries().Size());
        entry.startLba = static_cast<std::uint32_t>(start);
        entry.fileName = std::move(file.fileName);
        context.Entries().Add(std::move(entry));
        start += RoundUpTo(file.size, file.unit);
    }
}

void CheckRebuiltStarts(RebuildContext& context, const std::vector<RelinkLine>& lines, const DataUnits& units)
{
    if (lines.empty())
        return;
    // The head of the rebuilt file still holds the original records.
    InputFile rebuilt;
    OpenRebuiltForWalk(context, rebuilt, kMagic);
    const ZapRecords records = ReadRecords(rebuilt, units);
    RequireDirectoryInHead(context, lines, records.end);

    // The key is the line's LbaPos, which equals the file's record offset because the size field
    // lies at offset 0 of the record.
    std::unordered_map<std::uint64_t, const RelinkLine*> byRecord;
    for (const RelinkLine& line : lines) {
        if (line.values.fileSize == 0)
            Fail("Code 408z - Error!!! %s (line %ld of %s) is empty: a file record of 0 bytes reads as a folder; "
                 "give the entry at least one byte",
                 line.values.fileName.c_str(), line.number, context.Paths().relinkList.c_str());
        if (!byRecord.emplace(line.values.lbaPos, &line).second)
            Fail("Code 402p - Error!!! line %ld of %s points at a record another line patches already",
                 line.number, context.Paths().relinkList.c_str());
    }
    std::uint64_t start = records.firstData;
    std::size_t matched = 0;
    for (const ZapFile& file : records.files) {
        // A line's new size replaces the old one only after its start is compared, so it moves
        // just the files behind it. With data at 4096, growing the first file from 2000 to 3000
        // bytes moves the second from 6144 to 8192.
        std::uint32_t size = file.size;
        if (const auto found = byRecord.find(file.record); found != byRecord.end()) {
            const RelinkLine& line = *found->second;
            if (line.values.startLba != start)
                Fail("Code 408a - Error!!! %s (line %ld of %s) was rebuilt at %08X, but the archive's readers compute "
                     "%08llX from the whole data units of the files before it, which the rebuild's %d-byte alignment "
                     "does not give (a file of larger units is followed by others); %s is left unpatched",
                     line.values.fileName.c_str(), line.number, context.Paths().relinkList.c_str(),
                     line.values.startLba, static_cast<unsigned long long>(start), kAlignment,
                     context.TargetPath().c_str());
            size = line.values.fileSize;
            ++matched;
        }
        start += RoundUpTo(size, file.unit);
    }
    // Keys are unique and the walk meets each record offset once, so a lower count means some line
    // points elsewhere, such as at a folder record.
    if (matched != byRecord.size())
        Fail("Code 402p - Error!!! a line of %s does not point at a file record of %s",
             context.Paths().relinkList.c_str(), context.TargetPath().c_str());
}

} // namespace kelvo::zap
