// Reading back the list files the plug-ins write.
#pragma once

#include "LbaList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The entries of a list file, parsed as Rebuild File parses them; a line that
// does not parse fails the test. A list that cannot be opened gives none.
std::vector<LbaListEntry> ReadList(const std::string& path, int columns);

// The first word of a record of an index file (12-byte records).
std::uint32_t IndexWord(const std::string& index, std::size_t record);

} // namespace kit
