// The files of a work folder (big file, table file, entry list, index, relink
// list, side tables, NEW- files, the extraction folder) are opened here, one
// way per role, so that no step checks a door by hand. A work folder is what
// the user, a mod pack or another program left there: a FIFO, device, link or
// shared hard link may stand at any of these names.
#pragma once

#include "BinaryFile.h"

#include <cstdint>
#include <string>

constexpr char kLinkKind[] = "a symbolic link";

// Why a work file could not be opened.
struct WorkFileProblem {
    int error = 0;    // errno when the system refused
    std::string kind; // what stands at the name instead: "a FIFO", "a symbolic link", ...

    // Nothing at the name: callers keep their plain "Error Opening" texts then.
    bool Missing() const;
    bool IsLink() const { return kind == kLinkKind; }
    // "No such file or directory", "it is a FIFO, not a file", ...
    std::string Text() const;
};

// An input: a regular file (a link to one is followed), opened so that a FIFO
// or device can never make the step wait; anything else is refused at once.
bool OpenWorkInput(const std::string& path, BinaryFile& file, std::uint64_t& size, WorkFileProblem& problem);

// A file patched in place: the regular file at path itself, never a link, and
// only when no other hard link shares its data (patching would change the
// other name's file too).
bool OpenWorkPatchTarget(const std::string& path, BinaryFile& file, std::uint64_t& size, WorkFileProblem& problem);

// A folder that outputs go into (path may end with '/'): created when it is
// missing, refused when a link or anything but a folder stands there. Returns
// the folder's descriptor, or -1.
int OpenWorkFolder(const std::string& path, WorkFileProblem& problem);

// The first line of a list (without its line end), read without loading the
// rest; empty tells an empty list.
bool ReadListHead(const std::string& path, std::string& firstLine, bool& empty, WorkFileProblem& problem);

// The common tail of an opening failure: "<text>" alone when the file is
// missing, else "<text>: <why>".
std::string WithReason(const std::string& text, const WorkFileProblem& problem);
