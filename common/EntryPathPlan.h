// Where each entry of a list lies in its extraction folder: the one mapping
// from a list name (the stored name) to a path, which Extract File and
// Rebuild File share so both find the same file.
//
// A name's folders are separated by '\' or '/'; leading separators and empty
// segments are dropped, so "/x", "\x", "//x" and "x" are one path. Control
// bytes and '|' stand as '_' in the path. Two entries that come to the same
// path (compared byte for byte, as the file system compares names) are kept
// apart: the second and later get "~2", "~3", ... before the extension of
// their last segment ("a\b.bin" -> "a/b~2.bin"), skipping paths other entries
// hold. A list written before names were kept as stored already holds those
// names, and maps to the same files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct EntryPathRequest {
    std::string root;      // the extraction folder (of the entry's part), ending with '/'
    std::string listName;  // the name as the list line holds it
};

enum class EntryPathProblem {
    None,
    LeavesFolder,   // empty, ".", ".." or a drive: not a file below the folder
    FileAndFolder,  // the entry's path is a folder another entry's path needs
    TooLong,        // a segment or the whole path is longer than the file system allows
};

struct EntryPathPlan {
    std::vector<std::string> relative;  // per entry, '/'-separated below its root
    EntryPathProblem problem = EntryPathProblem::None;
    std::size_t entry = 0;  // the entry with the problem
    std::size_t other = 0;  // FileAndFolder: the entry whose path needs entry's as a folder
    std::string path;       // the problem's path (TooLong, FileAndFolder)

    bool Passed() const { return problem == EntryPathProblem::None; }
};

// Whether a list name is a file below its folder at all: false for an empty
// name and for ".", ".." or a drive among its folders.
bool EntryNameStaysBelow(std::string_view listName);

// Plans every entry's path before anything is written.
EntryPathPlan PlanEntryPaths(const std::vector<EntryPathRequest>& requests);

// What is wrong with a plan that did not pass, naming the entries, for a
// step's message: "[A] would be a file where [A\B] needs the folder /x/@G/A".
std::string EntryPathProblemText(const EntryPathPlan& plan, const std::vector<EntryPathRequest>& requests);
