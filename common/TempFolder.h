// The private folder for the error file and other scratch files.
#pragma once

#include <string>

// The folder of this process: "proc-<pid>-XXXXXX" (mkdtemp, mode 0700) below
// the user's folder, which is $KELVO_TEMP_DIR if set, else
// $XDG_RUNTIME_DIR/kelvo, else ~/.cache/kelvo/tmp (created 0700; refused when
// it is a symlink, not a folder or owned by someone else). Made on first use,
// removed when the process exits, so two processes never share an error file.
// Plug-ins, which carry their own copy of this code, find it through
// $KELVO_PROCESS_TEMP_DIR; a child process, whose pid differs, makes its own.
// On success the path ends with '/'. On failure returns false and says why.
bool GetPrivateTempFolder(std::string& folder, std::string& error);

// The user's folder that holds the process folders (ends with '/').
bool GetUserTempFolder(std::string& folder, std::string& error);

constexpr char kProcessTempFolderVariable[] = "KELVO_PROCESS_TEMP_DIR";
// The start of every process folder's name.
constexpr char kProcessFolderPrefix[] = "proc-";
