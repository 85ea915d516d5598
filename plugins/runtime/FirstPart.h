// Multi-part archives whose rebuild moves every entry into one file: the new
// table names that file as the first part, so only the first part may be
// opened as the big file. Opened through a later part, the rebuilt file would
// take that part's name while the table sends the game to the first one.
#pragma once

#include "ExtractContext.h"

#include <cstdint>
#include <string>

namespace kelvo {

// Fails with a Code naming the part to open unless the big file is the one
// named firstPart (compared without regard to case).
void RequireFirstPartOpened(const ExtractContext& context, const std::string& firstPart);

// The same, for archives whose parts the program names by FileID
// (PartFileName): firstPartId is the FileID of the first part.
void RequireFirstPartOpened(const ExtractContext& context, std::uint32_t firstPartId);

} // namespace kelvo
