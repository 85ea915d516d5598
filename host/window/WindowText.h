// How the main window shows the program's text: every byte string passes one
// conversion on its way to the screen, and log lines share one style.
#pragma once

#include "CString.h"
#include "DisplayText.h"
#include "LogListBox.h"

inline wxString ToScreen(const CString& text)
{
    return ToDisplayText(text.c_str());
}

inline const LogTextStyle kLogStyle{16, "Arial", 0xFAFAFA, 0xFFFF00, true, 2, 0};
