// The walk most formats share: a header word counts the records of a table of
// fixed-size records (FixedTable.h), the table must fit in the file, and each
// record is read through the record layout and named.
#pragma once

#include "ExtractContext.h"
#include "PluginDescriptor.h"

namespace kelvo {

// Lists the descriptor's fixed table into the context's entries.
void ListFixedTable(ExtractContext& context, const PluginDescriptor& descriptor);

} // namespace kelvo
