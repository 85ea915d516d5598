// Everything a format plug-in declares about itself, once: the texts and
// numbers its exports return, its trailer, and the format's own walk and
// patch. Only the plain vocabulary lives in this folder; the engines that
// act on it (ExtractLba, RebuildLba and their helpers) stand above it.
// PluginExports.h turns a descriptor into the exports.
#pragma once

#include "FileNames.h"
#include "FixedTable.h"
#include "HeaderMagic.h"
#include "PluginArguments.h"
#include "PluginContract.h"
#include "PointedRegion.h"
#include "RecordLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelvo {

class ExtractContext;
class RebuildContext;
struct RelinkLine;
struct SideTableRule;

// How REBUILDLBA treats the copy of the table file of a two-file format.
enum class TableCopy {
    Fresh,            // NEW- is a fresh copy of the table file, patched
    FreshTableFirst,  // the same, but the table is opened first: a missing table is
                      // "Code 401" with its path, a NEW- that cannot be made "Code 405"
    None,             // one-file formats: the rebuilt big file is patched in place
};

// Writes one relink line's values into the file being patched.
using RebuildLineFn = void (*)(RebuildContext& context, const RelinkLine& line);
// Patches what the whole rebuilt file needs beyond each line's record (the
// archive's length in its header, entries that move with another one).
using AfterLinesFn = void (*)(RebuildContext& context, const std::vector<RelinkLine>& lines);

// How REBUILDLBA opens the rebuilt big file it patches in place.
struct InPlaceOpening {
    // The relink list and the index are checked before the NEW- file is opened.
    bool relinkInputsFirst = false;
    // Reports a NEW- file that cannot be opened; its path follows.
    const char* newFileFailure = "Code 401 - Error Opening ";
    // Patches past the head on purpose, placed from the new starts (names in
    // the padding behind each entry, an entry's own sector table); any other
    // format's patch past the head lands in entry data and is refused.
    bool patchesBehindHead = false;
};

// The order in which the runtime consults the hooks; hooks joined by "or"
// exclude each other, and the export macros refuse a descriptor setting two.
//   EXTRACTLBA  extractWhole takes the whole call; or the input is opened,
//               its magic checked, and extract or table walks it.
//   REBUILDLBA  rebuildWhole takes the whole call; or beforeRebuild, then sideTable,
//               or tableCopy Fresh/FreshTableFirst, or NEW- patched in place (inPlace).
struct PluginDescriptor {
    const char* displayName = "";            // Onfileid
    const char* bigFileFilter = "";          // OnOpen1
    const char* tableFileFilter = nullptr;   // OnOpen2, two-file formats only
    int padding = 2048;                      // Onpadding
    int openMode = kOpenModeOneFile;         // Onopencheck
    int listColumns = 3;                     // numeric columns of the entry list (3 to 5)
    PluginTrailerBytes trailer = {};

    // The format's walk: reads the directory and adds the entries.
    void (*extract)(ExtractContext& context) = nullptr;
    // Reports a main input that cannot be opened; its path follows.
    const char* inputFailure = "Code 101 - Error Opening ";
    // The bytes the main input must hold, checked before the walk runs.
    HeaderMagic magic = {};
    // Bytes from the start that the rebuild keeps and patches (header words
    // besides the magic): no entry's data may start inside them.
    std::uint64_t keptHeader = 0;
    // A format whose directory is one fixed table declares it instead of a walk.
    const FixedTable* table = nullptr;

    // The table record the walk reads and REBUILDLBA writes at each relink
    // line's LbaPos; a format whose record depends on the call writes it
    // through a function of its own instead.
    RecordLayout record = {};
    RebuildLineFn rebuildLine = nullptr;
    // What the header points at besides the entries (PointedRegion.h).
    std::span<const PointedRegion> regions = {};
    // Runs once every line is queued, before anything is written; it may
    // queue more patches (also when the relink list is empty).
    AfterLinesFn afterLines = nullptr;
    TableCopy tableCopy = TableCopy::None;
    InPlaceOpening inPlace = {};
    // Checks what must exist before REBUILDLBA opens anything.
    void (*beforeRebuild)(const DerivedFileNames& paths) = nullptr;
    // A directory kept in a side table between the steps (SideTable.h).
    const SideTableRule* sideTable = nullptr;
    // A list closed by one empty line, which no reader reaches.
    bool listEndsWithEmptyLine = false;

    // Formats whose listing and rebuild are not this common shape (disc
    // images: their own outputs, codes and a rebuilt file that changes
    // length) take the whole call instead of extract and record.
    void (*extractWhole)(const PluginDescriptor& descriptor, const PluginArguments& arguments) = nullptr;
    void (*rebuildWhole)(const PluginDescriptor& descriptor, const PluginArguments& arguments) = nullptr;

    // Two-file formats whose walk reads only the table file still insist on a
    // big-file name (the program rebuilds the big file).
    bool RequiresTableFile() const { return openMode != kOpenModeOneFile; }

    constexpr bool ExtractHooksExclusive() const
    {
        return !(extractWhole && (extract || table || magic.Declared())) && !(extract && table);
    }
    constexpr bool RebuildHooksExclusive() const
    {
        const bool copiesTable = tableCopy != TableCopy::None;
        return !(rebuildWhole && (sideTable || copiesTable)) && !(sideTable && copiesTable);
    }
};

// The open-dialog filter of most formats: description, pattern, then all files.
#define KELVO_FILTER(description, pattern) \
    description "\1" pattern "\1" "All files (*.*)" "\1" "*.*" "\1"

} // namespace kelvo
