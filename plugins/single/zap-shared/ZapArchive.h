// ZAP (PS2, PSP): a header and a flat run of records that describes a folder
// tree; no offsets. Little-endian:
//
//   +0   "ZAP"
//   +4   u32 D0: where the first file's data begins
//   +8   u32 R: number of records (folders and files)
//   +18  records: u32 size S (0: a folder), u16 name length L, L name
//        bytes, 2 bytes not read; the next record lies L + 8 bytes on
//
// A folder's name is appended to the current prefix (".." empties it). Each
// file's data follows the previous one's, its size taken up to whole data
// units; the deliverables differ only in those units.
//
// Rebuild File pads every entry to the plug-in's alignment, while readers of
// the archive compute each start from the sizes. The alignment is 2048, the
// unit of nearly every file; a rebuild that would place an entry elsewhere
// than its readers compute (a file of larger units followed by others, or an
// entry emptied to 0 bytes, which would read as a folder) is refused before
// anything is patched.
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"
#include "RebuildContext.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::zap {

// The whole units a file's data takes, chosen from the file's own name.
struct DataUnits {
    std::uint32_t unit = 2048;
    const char* largeExtension = nullptr;  // text behind the name's last '.', compared exactly
    std::uint32_t largeUnit = 0;

    std::uint32_t UnitOf(std::string_view ownName) const;
};

inline constexpr int kAlignment = 2048;
inline constexpr HeaderMagic kMagic = {.bytes = "ZAP"};

// Only the size is stored; LbaPos points at it.
inline constexpr RecordField kSizeField[] = {{.value = ListValue::FileSize, .offset = 0}};
inline constexpr RecordLayout kRecord = {.size = 0, .fields = kSizeField};

struct ZapFile {
    std::uint64_t record = 0;
    std::uint32_t size = 0;
    std::uint32_t unit = 0;
    std::string fileName;
};

struct ZapRecords {
    std::uint32_t firstData = 0;
    std::vector<ZapFile> files;
    std::uint64_t end = 0;  // behind the last record
};

ZapRecords ReadRecords(InputFile& zap, const DataUnits& units);

void ListFiles(ExtractContext& context, const DataUnits& units);

// Refuses a rebuild whose entries do not lie where the patched sizes put them.
void CheckRebuiltStarts(RebuildContext& context, const std::vector<RelinkLine>& lines, const DataUnits& units);

template <const DataUnits& units>
void ListEntries(ExtractContext& context)
{
    ListFiles(context, units);
}

template <const DataUnits& units>
void CheckStarts(RebuildContext& context, const std::vector<RelinkLine>& lines)
{
    CheckRebuiltStarts(context, lines, units);
}

} // namespace kelvo::zap
