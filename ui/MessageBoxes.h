// Every message box of the program goes through here, so tests can answer
// the boxes (or collect them) without a modal loop.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Gets the text, the caption and the wx style; returns wxOK, wxYES or wxNO.
using MessageBoxHook = std::function<int(const wxString& text, const wxString& caption, long style)>;

void SetMessageBoxHook(MessageBoxHook hook);

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style);

// The status pane after a command that stopped with this box: "Stopped: "
// and the box's code ("Code 504"), or "Stopped" for a box without one. The
// box itself says the rest.
wxString StoppedPaneText(const wxString& boxText);
