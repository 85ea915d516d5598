// Telling whether two names, or a name and an open file, are one file on
// disk, so a step never writes over the very file it reads.
#pragma once

#include <string>

class BinaryFile;

// The same name, another spelling of it, or a link to it. False when either
// name does not exist (unless the two names are equal).
bool SameFile(const std::string& a, const std::string& b);

// True when path names a folder or the file that source has open: writing
// there would lose the input or could never be renamed into place.
bool IsFolderOrSameFile(const std::string& path, const BinaryFile& source);
