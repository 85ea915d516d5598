#include "LogFile.h"

#include <cstdio>

std::string LogFilePath(const std::string& logFolder)
{
    return logFolder + "Kelvo_tool_log.txt";
}

bool AppendLogFile(const std::string& logFolder, const CString& logText, std::time_t now)
{
    std::FILE* file = std::fopen(LogFilePath(logFolder).c_str(), "ab");
    if (!file)
        return false;
    bool written = true;
    if (!logText.IsEmpty()) {
        std::tm local{};
        ::localtime_r(&now, &local);
        char date[16];
        std::strftime(date, sizeof date, "%d/%m/%Y", &local);
        const std::string header = std::string("\r\n\r\nDate: [") + date + "]\r\n******************\r\n";
        written = std::fputs(header.c_str(), file) >= 0 &&
                  std::fwrite(logText.c_str(), 1, logText.str().size(), file) == logText.str().size();
    }
    return (std::fclose(file) == 0) && written;
}
