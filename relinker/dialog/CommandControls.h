// Disables the controls a command could conflict with for as long as the
// command runs, and enables them again on every way out of it.
#pragma once

#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

namespace kelvo::relinker {

class CommandControls {
public:
    explicit CommandControls(const std::vector<wxWindow*>& controls);
    ~CommandControls();
    CommandControls(const CommandControls&) = delete;
    CommandControls& operator=(const CommandControls&) = delete;

    // Leaves this control disabled at the end (a refused list name keeps
    // every button but "Open" off).
    void KeepDisabled(wxWindow* control);

private:
    std::vector<wxWeakRef<wxWindow>> m_controls;
};

// Gives the list view one text colour while a command works on its rows and
// the window-text colour again afterwards.
class ListTextColour {
public:
    ListTextColour(wxWindow* list, const wxColour& colour);
    ~ListTextColour();
    ListTextColour(const ListTextColour&) = delete;
    ListTextColour& operator=(const ListTextColour&) = delete;

private:
    wxWeakRef<wxWindow> m_list;
};

} // namespace kelvo::relinker
