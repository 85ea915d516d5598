// The entry list and the index as steps 2 and 3 read them, opened and checked
// once before a step writes anything: one line per index record, columns by
// position, the name from 9 x columns. A line that cannot be read, a list
// that ends before the index's count or goes on after it stops the step;
// only blank lines may follow the last entry.
#pragma once

#include "LbaIndex.h"
#include "LbaList.h"
#include "WorkFiles.h"

#include <string>
#include <vector>

// Record 0 of the index tells a single big file from a multi-part archive.
struct IndexHead {
    std::uint64_t records = 0;
    IndexRecord first;
    bool multiPart = false;
};

// False when the index cannot be read (problem says why); records is 0 for
// one under 12 bytes.
bool ReadIndexHead(const std::string& indexPath, IndexHead& head, std::uint64_t& size, WorkFileProblem& problem);

struct ListedEntry {
    LbaListEntry entry;
    long lineNumber = 0; // 1-based, for messages
};

struct StepList {
    IndexHead head;
    std::uint64_t indexSize = 0;
    int columns = 0;    // the '|' of the first line
    bool empty = false; // the list holds no byte
    std::vector<ListedEntry> entries;
    // The line that stopped the reading, and what is wrong with it.
    long badLine = 0;
    std::string badLineProblem;
    // Why the list or the index could not be opened or read.
    WorkFileProblem problem;
};

// Which check failed; each step reports it with its own code.
enum class ListCheck {
    Passed,
    ListMissing,
    IndexUnreadable,
    ListUnreadable, // the first line cannot be counted
    LinesUnreadable // a read error part way (errno tells why)
};

// Opens the index and the list and counts the columns; the lines are read only
// when the columns are within minColumns..5, the index holds a record and the
// list is not empty (the caller reports those with its own codes). A bad line
// is no failure here: badLine tells it, and the caller refuses the list.
ListCheck OpenStepList(const std::string& listPath, const std::string& indexPath, int minColumns, StepList& list);

// The text of a bad line for a message: "line 2 of /x/GAME-LBA.TXT: column 2 is not ...".
std::string BadLineText(const StepList& list, const std::string& listPath);
