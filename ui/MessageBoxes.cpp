#include "MessageBoxes.h"

#include <wx/msgdlg.h>

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    if (Hook())
        return Hook()(text, caption, style);
    return wxMessageBox(text, caption, style, parent);
}

wxString StoppedPaneText(const wxString& boxText)
{
    // "Code 50 PSP - invalid ...", "Code 903o-Cannot create ...": the code ends at the dash.
    if (!boxText.StartsWith("Code "))
        return "Stopped";
    wxString code = boxText.BeforeFirst('-').BeforeFirst('\n');
    code.Trim();
    constexpr std::size_t kLongestCode = 16;
    if (code.length() > kLongestCode)
        code = code.Left(kLongestCode);
    return "Stopped: " + code;
}
