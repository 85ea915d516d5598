// The plain-text log: every log line, separated by CR LF, whose whole text
// the program appends to the log file.
//
// The log is never shown, so no edit control holds it: it is the bytes
// themselves, and file names that are not UTF-8 reach the log file unchanged.
#pragma once

#include "CString.h"

class CLogEdit {
public:
    CLogEdit() = default;
    virtual ~CLogEdit() = default;

    // Appends the line, preceded by "\r\n" unless the log is empty.
    void AppendLine(CString line);

    const CString& GetText() const { return m_text; }
    void Empty() { m_text.Empty(); }

private:
    CString m_text;
};
