// The round trip every format must survive: list, extract, change entries
// (the test's own edit, then one entry grown and another shrunk), rebuild,
// patch, then list and extract the NEW- file(s) again. The second
// listing must show the relink list's starts and sizes and the original's
// stored names, and the second extraction must give back the edited folder
// byte for byte.
#pragma once

#include "LbaList.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

struct RoundTripFiles {
    std::string plugin;       // the .kvx
    std::string folder;       // where the big (and table) file lie, ending with '/'
    std::string bigName;
    std::string tableName;    // empty for one-file formats
    // The fixture's data of each listed entry, in list order: the first
    // extraction must give back exactly these bytes.
    std::vector<std::string> entryData;
    // A fixture that lists nothing on purpose; any other round trip over an
    // empty listing proves nothing and fails.
    bool emptyOnPurpose = false;
    // Which entries the kit's own edit may grow or shrink, for formats that
    // tie some entries' lengths to others (a piece's header, a descriptor
    // holding the data's size); unset: every entry.
    std::function<bool(const LbaListEntry&)> resizable = nullptr;
};

// edit changes the extraction folder (given with its trailing '/') between
// Extract File and Rebuild File, before the kit grows one entry and shrinks
// another. Returns "" when the round trip holds, else
// what went wrong first.
std::string CheckRoundTrip(const RoundTripFiles& files, const std::function<void(const std::string&)>& edit);

// Appends bytes to the first file found in the folder tree (sorted order),
// so one entry grows.
void GrowFirstEntry(const std::string& extractFolder, std::size_t extraBytes = 5000);

} // namespace kit
