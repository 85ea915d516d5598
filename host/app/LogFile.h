// The log file "Kelvo_tool_log.txt" in the user's data folder:
// every close and every hide to the tray appends the log text under a date line.
#pragma once

#include "CString.h"

#include <ctime>
#include <string>

std::string LogFilePath(const std::string& logFolder);

// Appends "Date: [dd/MM/yyyy]", a line of stars and the text (CRLF line ends);
// an empty text appends nothing. False when the file cannot be opened or written.
bool AppendLogFile(const std::string& logFolder, const CString& logText, std::time_t now);
