// What the main window's GUI-free decisions change in the window: its boxes,
// logs, panes, title, background and which of its controls are enabled. The
// window carries them out; tests record them.
#pragma once

#include "MessageSink.h"
#include "StatusPane.h"

#include <string>

class WindowControls : public MessageSink {
public:
    // One line for both logs, the plain text and the coloured list.
    virtual void LogLine(const CString& text) = 0;
    // One line for the plain-text log alone: it reaches the log file, not the screen.
    virtual void AppendPlainLog(const CString& text) = 0;
    virtual void SetPaneText(StatusPane pane, const CString& text) = 0;
    virtual void SetWindowTitle(const CString& title) = 0;
    // A plug-in's banner (BMP bytes) under the controls; empty: the built-in picture.
    virtual void ShowBackground(const std::string& banner) = 0;
    // The plug-in list back on its placeholder item.
    virtual void ResetPluginList() = 0;
    virtual void EnableOpenButtons(bool big, bool table) = 0;
    virtual void EnableStepButtons(bool enabled) = 0;
    // The done mark of step 1 to 4.
    virtual void ShowDone(int step) = 0;
    // The chosen completion sound starts looping until stopped; false when
    // none is chosen or it cannot be played.
    virtual bool StartCompletionSound() = 0;
    virtual void StopCompletionSound() = 0;
};
