#include "HedWalk.h"

#include "HeaderMagic.h"
#include "MagicCheck.h"
#include "PluginFailure.h"

#include <algorithm>


namespace kelvo::hedwad {

namespace {

constexpr std::uint8_t kBackslash = 0x5C;
constexpr std::uint8_t kFirstNameLetter = 0x41;
// Past the byte after a name's NUL the next record is at least this far away:
// its start field and its size.
constexpr std::uint64_t kFieldsBeforeName = 8;

// Names begin with a backslash and a letter, 8 bytes behind their record's
// start; the scan looks for that pair. A scan that meets the end of the file
// ends the walk (nothing but gap and end marker is left).
bool FindNextRecord(InputFile& hed, std::uint64_t& position, StepBack stepBack)
{
    const std::uint64_t end = hed.Size();
    std::uint64_t at = position;
    while (at < end && hed.U8(at) != kBackslash)
        ++at;
    if (at++ >= end)
        return false;
    bool metZero = false;
    while (at < end && hed.U8(at) < kFirstNameLetter)
        metZero |= hed.U8(at++) == 0;
    if (at++ >= end)
        return false;
    position = at - (stepBack == StepBack::Shorter9AfterZero && metZero ? 9 : 10);
    return true;
}

} // namespace

std::vector<HedRecord> ReadHedRecords(InputFile& hed, StepBack stepBack)
{
    // The end marker, the table's last four bytes: no fixed offset, so checked here.
    RequireMagic(hed, {.offset = hed.Size() - std::min<std::uint64_t>(hed.Size(), 4), .bytes = "\xFF\xFF\xFF\xFF"});

    // Every step moves at least past the previous record's name, so the walk ends.
    std::vector<HedRecord> records;
    const std::uint64_t endMarker = hed.Size() - 4;
    std::uint64_t position = 0;
    while (position < endMarker) {
        HedRecord record;
        record.position = position;
        record.name = hed.String(position + kFieldsBeforeName);
        const std::uint64_t afterName = position + kFieldsBeforeName + record.name.size() + 1;
        records.push_back(std::move(record));

        position = afterName + kFieldsBeforeName;
        if (position > hed.Size() || !FindNextRecord(hed, position, stepBack))
            break;
    }
    return records;
}

} // namespace kelvo::hedwad
