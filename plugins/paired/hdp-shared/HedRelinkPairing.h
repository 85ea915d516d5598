// An HDP table is rebuilt from the relink list that Rebuild File wrote for the
// HED table of the same data file: line i of that list describes the i-th HDP
// record in ascending start order. EXTRACTLBA pairs them and writes the HDP
// table's own relink list.
#pragma once

#include "ExtractContext.h"

#include <string>
#include <vector>

namespace kelvo::hdp {

// "<table name less its last five characters>.HED-relink-LBA.TXT" in the
// table's folder (DATAPF.HDP -> DATAP.HED-relink-LBA.TXT), found without
// regard to case.
std::string HedRelinkListPath(const PluginArguments& arguments);

// Its entries up to the end of the list or the first line without a name;
// Code 102a when it cannot be opened.
std::vector<LbaListEntry> ReadHedRelinkList(const std::string& path);

// Both lists must hold the same number of entries (Code 102b).
void CheckPairing(const ExtractContext& context, const std::string& hedRelinkPath,
                  const std::vector<LbaListEntry>& hedEntries);

// Writes the HDP table's relink list: start, size and name from the HED relink
// list, LbaPos from the HDP entries (already in ascending start order).
void WriteTableRelinkList(const ExtractContext& context, const std::vector<LbaListEntry>& hedEntries);

} // namespace kelvo::hdp
