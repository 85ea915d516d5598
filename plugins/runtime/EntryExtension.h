// Extensions of entries that have no names, from their first four bytes.
#pragma once

#include "ExtensionFromMagic.h"
#include "InputFile.h"

#include <cstdint>

namespace kelvo {

// The extension the table gives an entry's first four bytes (read
// little-endian). An entry shorter than four bytes is "dat": the bytes behind
// it belong to something else. entryNumber names the entry in the error.
const char* ExtensionOfEntry(InputFile& file, MagicTable table, std::uint32_t start, std::uint32_t size,
                             std::uint64_t entryNumber);

} // namespace kelvo
