// Calls one export of a plug-in: load the module from its full path, take the
// export by name, call it, unload. No plug-in state survives a call.
#pragma once

#include "CString.h"

#include <string>

struct PluginCallError {
    bool loadFailed = false;     // false: the module loaded but lacks the export
    int errorCode = 0;           // errno of the failure
    std::string detail;          // the loader's own text
};

class PluginLibrary {
public:
    // A plug-in file that other users can write is never loaded.
    static bool IsSafeToLoad(const std::string& path, std::string& reason);

    static bool CallString(const std::string& path, const char* exportName, CString& result, PluginCallError& error);
    static bool CallInt(const std::string& path, const char* exportName, int argument, int& result,
                        PluginCallError& error);
    // EXTRACTLBA or REBUILDLBA with the big and table folder and name.
    static bool CallStep(const std::string& path, const char* exportName, const CString& bigFolder,
                         const CString& bigName, const CString& tableFolder, const CString& tableName,
                         PluginCallError& error);
    // True when the module loads and has the export.
    static bool HasExport(const std::string& path, const char* exportName);
};
