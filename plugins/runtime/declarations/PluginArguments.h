// The four strings every working export receives.
#pragma once

#include <string>

namespace kelvo {

// Folders end with '/'.
struct PluginArguments {
    std::string bigFolder;
    std::string bigName;
    std::string tableFolder;
    std::string tableName;
};

} // namespace kelvo
