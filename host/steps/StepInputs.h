// What the main window holds when a step starts, and what a step leaves for
// the window afterwards.
#pragma once

#include "CString.h"
#include "PluginModuleFile.h"

#include <string>

struct StepInputs {
    // Folders end with '/'.
    CString bigFolder, bigName;
    CString tableFolder, tableName;
    int openMode = 1;          // how the chosen plug-in's files are opened
    int padding = 0;           // set by Extract LBA, read by steps 2 and 3
    int listColumns = 0;       // columns of the list (set by steps 1 to 3)
    PluginTrailer trailer;     // list suffix and compression settings of the chosen plug-in
    std::string pluginPath;    // the chosen plug-in's module file
    CString pluginFileName;    // its file name, for the log
};

// How the window leaves its controls after a step.
enum class AfterStep {
    Done,              // everything enabled; the completion notice follows
    Failed,            // open buttons, step buttons and plug-in list enabled
    StepButtonsLocked, // as Failed, but the step buttons stay disabled until a file is opened again
    PluginUnusable,    // the module could not be called: the plug-in list returns to its placeholder
};

struct StepResult {
    AfterStep after = AfterStep::Done;
    CString message;           // the failure's text (already shown and, where due, logged)
    CString completionText;    // shown with the completion sound after success
};
