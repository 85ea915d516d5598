#include "ExtractContext.h"
#include "HedWadFamily.h"
#include "RecordAccess.h"

#include <strings.h>

namespace kelvo::hedwad {

const RecordLayout& RecordOf(const HedWadMember& member, const std::string& tableName)
{
    switch (member.unit) {
    case StartUnit::Bytes:
        return member.inBytes;
    case StartUnit::Sectors:
        return member.inSectors;
    case StartUnit::SectorsWhenDatap:
        break;
    }
    const bool datap = strcasecmp(tableName.c_str(), "DATAP.HED") == 0 ||
                       strcasecmp(tableName.c_str(), "NEW-DATAP.HED") == 0;
    return datap ? member.inSectors : member.inBytes;
}

void ListHed(ExtractContext& context, const HedWadMember& member)
{
    const RecordLayout& record = RecordOf(member, context.Arguments().tableName);
    std::uint64_t number = 0;
    for (HedRecord& found : ReadHedRecords(context.Input(), member.stepBack)) {
        LbaListEntry entry = ReadRecord(context.Input(), found.position, record, number++);
        entry.fileName = std::move(found.name);
        ToListName(entry.fileName);
        context.Entries().Add(std::move(entry));
    }
}

} // namespace kelvo::hedwad
