/*
 * Picks an extension for a nameless entry from its leading bytes.
 */
#include "EntryExtension.h"

#include <string>

namespace kelvo {

const char* ExtensionOfEntry(InputFile& file, MagicTable table, std::uint32_t start, std::uint32_t size,
                             std::uint64_t entryNumber)
{
    if (size < 4)
        return "dat";
    // Checked before the read so that a bad start is reported with its entry number.
    file.CheckRange(start, 4, ("the first bytes of entry " + std::to_string(entryNumber)).c_str());
    return ExtensionFromMagic(table, file.U32LE(start));
}

} // namespace kelvo
