// What the four steps report to the main window, beyond the feedback of any
// long operation. The steps say what happened; the window decides where it
// shows.
#pragma once

#include "OperationFeedback.h"

class StepFeedback : public OperationFeedback {
public:
    // The file being worked on: an entry, the list written or the new big file.
    virtual void ShowFileName(const CString& name) = 0;
    // The size or count reached so far ("n bytes", "n Files").
    virtual void ShowAmount(const CString& text) = 0;
    // The padding Extract LBA found.
    virtual void ShowPadding(int padding) = 0;
    // The number of columns of the list.
    virtual void ShowListColumns(int columns) = 0;
    // A second pass over the same work begins; its progress starts again.
    virtual void ShowProgressRestart() = 0;
};
