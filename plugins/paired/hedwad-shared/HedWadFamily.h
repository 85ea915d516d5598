// HED/WAD pairs (PS2, PSP): the WAD file holds only entry data; its directory
// is the HED file. Four games share the walk.
//
// HED: no header and no count; records from offset 0, then FF FF FF FF.
//   +0  start field (each game stores it its own way: its HedWadMember)
//   +4  u32 size
//   +8  NUL-terminated name, "\" then a letter; a few gap bytes follow
//
// LbaPos is the record's first byte; the patch writes the start field there
// and the size behind it. Names, gaps and the end marker are never written.
#pragma once

#include "ExtractContext.h"
#include "HedWalk.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SectorField.h"

namespace kelvo::hedwad {

enum class StartUnit {
    Bytes,
    Sectors,
    SectorsWhenDatap, // sectors in the tables named DATAP.HED and NEW-DATAP.HED, else bytes
};

struct HedWadMember {
    const char* displayName;
    const char* headerTag;
    StartUnit unit;
    RecordLayout inBytes = {.fields = kStartAndSizeFields};  // the record when its start counts bytes
    RecordLayout inSectors = {};                             // and when it counts sectors
    StepBack stepBack = StepBack::Shorter9AfterZero;
};

const RecordLayout& RecordOf(const HedWadMember& member, const std::string& tableName);
void ListHed(ExtractContext& context, const HedWadMember& member);

template <const HedWadMember& member>
void ListEntries(ExtractContext& context)
{
    ListHed(context, member);
}

template <const HedWadMember& member>
void WriteEntry(RebuildContext& context, const RelinkLine& line)
{
    WriteRecord(context, line, RecordOf(member, context.Arguments().tableName));
}

// The trailer every member shares but for its header tag.
constexpr PluginTrailerBytes HedWadTrailer(const char* headerTag)
{
    PluginTrailerBytes trailer = {.bigFileExtension = ".wad", .tableFileExtension = ".hed"};
    for (std::size_t i = 0; headerTag[i] != '\0' && i + 1 < kTrailerFieldSize; ++i)
        trailer.headerTag[i] = headerTag[i];
    return trailer;
}

template <const HedWadMember& member>
constexpr PluginDescriptor Descriptor()
{
    return {
        .displayName = member.displayName,
        .bigFileFilter = KELVO_FILTER("WAD File(*.WAD)", "*.WAD"),
        .tableFileFilter = KELVO_FILTER("HED File(*.HED)", "*.HED"),
        .openMode = kOpenModeTableNamesLists,
        .trailer = HedWadTrailer(member.headerTag),
        .extract = ListEntries<member>,
        .rebuildLine = WriteEntry<member>,
        .tableCopy = TableCopy::Fresh,
    };
}

} // namespace kelvo::hedwad
