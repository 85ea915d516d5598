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
