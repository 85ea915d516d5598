#include "ListFile.h"

#include "FixtureBytes.h"

#include <gtest/gtest.h>

namespace kit {

std::vector<LbaListEntry> ReadList(const std::string& path, int columns)
{
    std::vector<LbaListEntry> entries;
    LbaListReader reader;
    if (!reader.Open(path))
        return entries;
    std::string line, error;
    bool metEmptyLine = false;
    while (reader.NextLine(line)) {
        // Some lists close with one empty line, which no reader reaches.
        if (line.empty() && !metEmptyLine) {
            metEmptyLine = true;
            continue;
        }
        if (metEmptyLine)
            ADD_FAILURE() << path << ": a line follows the closing empty line";
        LbaListEntry entry;
        if (ParseLbaListLine(line, columns, entry, error))
            entries.push_back(entry);
        else
            ADD_FAILURE() << path << ": " << error;
    }
    return entries;
}

std::uint32_t IndexWord(const std::string& index, std::size_t record)
{
    return LoadU32LE(index, record * 12);
}

} // namespace kit
