// Choosing a plug-in: ask it for its open mode and display text, read its
// banner and trailer from the file, and check its module name; and what the
// main window shows when an item of its plug-in list is chosen.
#pragma once

#include "PluginModuleFile.h"
#include "PluginTable.h"
#include "WindowControls.h"

#include <string>

struct PluginChoice {
    int openMode = 0;
    CString displayName;
    std::string modulePath;
    CString fileName;
    PluginTrailer trailer;
    CString listSuffix;        // the trailer's, or "-LBA.TXT"
    std::string banner;        // BMP bytes; empty: the built-in background
    CString windowTitle;       // "Kelvo v2.0 - <file> [<header tag>]"
};

enum class ChoiceOutcome {
    Chosen,
    ModuleUnusable,   // the module did not load or lacks an export: back to the placeholder
    FileUnreadable,   // "Code 0110a": the file could not be read for its banner or trailer
    Refused,          // "Code 0013": another module name
};

struct ChoiceResult {
    ChoiceOutcome outcome = ChoiceOutcome::Chosen;
    CString message;
    PluginChoice choice;  // filled as far as the choice got
};

ChoiceResult ChoosePlugin(const PluginEntry& entry);

// The plug-in behind item `item` of the plug-in list (0: the placeholder)
// becomes the current one, and the window is told what to show.
// previousOpenMode: the open mode of the plug-in chosen before, 0 for none.
// True when a plug-in was chosen; `chosen` then holds it.
bool ChooseListItem(const PluginTable& table, int item, int previousOpenMode, WindowControls& controls,
                    PluginChoice& chosen);

constexpr char kProgramTitle[] = "Kelvo v2.0";
constexpr char kNoPluginItem[] = "@No Data Type Selected";
