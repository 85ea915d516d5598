// Reads a table record through its layout (RecordLayout.h) and writes a
// relink line's values back through the same declaration.
#pragma once

#include "InputFile.h"
#include "LbaList.h"
#include "RecordLayout.h"

#include <cstdint>

namespace kelvo {

class RebuildContext;
struct RelinkLine;

// The list values of the record at recordOffset, with LbaPos. A value or
// position beyond what a 32-bit list column holds is refused (Code 101o);
// entryNumber names the entry in that message.
LbaListEntry ReadRecord(InputFile& file, std::uint64_t recordOffset, const RecordLayout& layout,
                        std::uint64_t entryNumber);

// A place in a file as the list's 32-bit LbaPos column (Code 101o beyond it).
std::uint32_t ListPosition(const InputFile& file, std::uint64_t offset);

// Writes one relink line's values into the record its LbaPos points into.
// Every value is checked first: off a unit boundary (Code 408s), too large
// for its field (Code 408).
void WriteRecord(RebuildContext& context, const RelinkLine& line, const RecordLayout& layout);

// The base a field counts from, read from the file being listed or from the
// target as this call has patched it so far.
std::uint64_t ReadDataBase(InputFile& file, const DataBase& base);
std::uint64_t ReadDataBase(RebuildContext& context, const DataBase& base);

// A new start as an offset from a data area that begins at dataBase; a start
// before the data area is refused (Code 408).
std::uint32_t StartFromDataBase(const RebuildContext& context, const RelinkLine& line, std::uint64_t dataBase);

} // namespace kelvo
