// What a Kelvo process leaves while it works, and clearing what a killed one
// left behind: outputs under a temporary name "<name>.kvtmp-<pid>-<n>" (or
// ".kvtmp-<pid>-<n>" beside an extracted entry) and its private folder
// "proc-<pid>-XXXXXX". Only names of that pattern whose process no longer
// exists are removed, never anything else.
#pragma once

#include <string>

// ".kvtmp-<this process's pid>-<number>": appended to an output's name while
// it is written.
std::string TemporarySuffix(unsigned number);

// The pid in a name that ends in our temporary suffix, else 0.
long TemporaryOwner(const std::string& name);

// Removes the temporary files of ended processes in folder; below it too
// when deep (then no link is followed, not even folder itself).
void RemoveLeftoverTemporaries(const std::string& folder, bool deep);

// Removes the private folders of ended processes from the user's folder.
void RemoveLeftoverProcessFolders();
