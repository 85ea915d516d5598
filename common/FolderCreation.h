// Making the folders a path names.
#pragma once

#include <string>

// Creates every folder along a path. Only the part before the last '/' counts,
// so a file path gets all its folders and a folder path must end with '/'.
// Failures are ignored: they show up when the caller opens a file there.
void MakeDirectories(const std::string& path);
