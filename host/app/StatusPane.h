// The panes of the main window's status bar, left to right.
#pragma once

enum class StatusPane : int {
    File = 0,      // file name
    Bytes = 1,     // size or count
    Status = 2,    // the step's status text
    Padded = 3,    // padding found by Extract LBA
    OpenCheck = 4, // open mode
    PosSet = 5,    // number of list columns
    Plugins = 6,   // "Idle" or "Plugins: %i"
    LastEnd = 7,   // progress "%d%%"
};
