// The walk over a HED table: variable-length records from offset 0, found one
// after another by scanning, up to the end marker FF FF FF FF.
#pragma once

#include "InputFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::hedwad {

struct HedRecord {
    std::uint64_t position = 0;    // the record's first byte: its start field
    std::string name;              // as stored, without its NUL
};

enum class StepBack {
    Always10,         // the next record starts 10 bytes before the end of the scan
    Shorter9AfterZero // 9 when the second scan met a byte 0
};

// Refuses a table whose last four bytes are not the end marker (RequireMagic). A table that holds nothing but the marker has no records.
std::vector<HedRecord> ReadHedRecords(InputFile& hed, StepBack stepBack);

} // namespace kelvo::hedwad
