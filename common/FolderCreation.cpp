#include "FolderCreation.h"

#include "MessagePump.h"

#include <sys/stat.h>

void MakeDirectories(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        PumpMessages();
        ::mkdir(path.substr(0, i).c_str(), 0777);
    }
}
