// The relink list REBUILDLBA reads: one line per entry with its new start,
// size and the place of its record (LbaPos), bounded by the index's count.
#pragma once

#include "FileNames.h"
#include "LbaList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

struct RelinkLine {
    long number = 0;          // 1-based, for messages
    LbaListEntry values;
};

// The head of the rebuilt file that Rebuild File kept of the original: the
// bytes before the first line that holds data (the whole file when none does).
std::uint64_t RebuiltHeadOf(const std::vector<RelinkLine>& lines, int padding, std::uint64_t wholeFile);

// The line of the entry that starts first among those that hold data (none
// when no line does): empty entries hold nothing, so they never bound a head.
const RelinkLine* FirstLineWithData(const std::vector<RelinkLine>& lines);

// Reads the relink list: at most maxLines lines, stopping at the end of the
// list or at a line shorter than 8 characters. Names come back as stored.
std::vector<RelinkLine> ReadRelinkLines(const std::string& path, std::uint64_t maxLines, int columns);

// The relink list must be there and the index readable; returns the index's
// record count, which bounds the lines patched.
std::uint64_t RequireRelinkInputs(const DerivedFileNames& paths);

} // namespace kelvo
