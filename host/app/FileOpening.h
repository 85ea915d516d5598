// Opening the big and table files: which open buttons a plug-in allows, the
// plug-in's filter for the file dialog, and which file a file dropped on the
// window becomes.
#pragma once

#include "CString.h"

#include <string>

struct OpenButtons {
    bool big = false;
    bool table = false;
};

// Open modes 1 to 3 open a big file; 2 and 3 a table file too; any other mode neither.
OpenButtons OpenButtonsFor(int openMode);

// The plug-in's filter (parts separated by 0x01) as a file-dialog wildcard
// "desc|pattern|desc|pattern". Patterns match either case, as names of game
// files come in both.
std::string DialogWildcard(const CString& pluginFilter);

enum class DroppedFileRole { None, BigFile, TableFile, BothFiles };

// By the dropped file's extension (with its dot, any case) against the
// trailer's extensions (lower case with the dot).
DroppedFileRole RoleOfDroppedFile(int openMode, const std::string& extension, const CString& bigFileExtension,
                                  const CString& tableFileExtension);

// Folder (ending with '/') and name of a chosen path.
void SplitChosenPath(const std::string& path, std::string& folder, std::string& name);
