/*
 * Two scope guards for the time a command runs: one disables controls, the other colours the list
 * text. Their constructors apply the state and their destructors undo it, skipping windows that
 * were destroyed in between.
 */
#include "CommandControls.h"

#include <wx/settings.h>

#include <algorithm>

namespace kelvo::relinker {

CommandControls::CommandControls(const std::vector<wxWindow*>& controls)
{
    for (wxWindow* control : controls) {
        if (!control)
            continue;
        // The earlier state is not kept: the destructor enables each control, even one that was
        // disabled before.
        control->Disable();
        m_controls.emplace_back(control);
    }
}

CommandControls::~CommandControls()
{
    // Weak references: the dialog may be gone when the pumped loop saw it close.
    for (auto& control : m_controls)
        if (control)
            control->Enable();
}

void CommandControls::KeepDisabled(wxWindow* control)
{
    // The destructor only reaches what is still in m_controls, so forgetting the control leaves it
    // disabled.
    m_controls.erase(std::remove_if(m_controls.begin(), m_controls.end(),
                                    [control](const wxWeakRef<wxWindow>& kept) { return kept.get() == control; }),
                     m_controls.end());
}

ListTextColour::ListTextColour(wxWindow* list, const wxColour& colour) : m_list(list)
{
    m_list->SetForegroundColour(colour);
    m_list->Refresh();
}

ListTextColour::~ListTextColour()
{
    if (m_list) {
        m_list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        m_list->Refresh();
    }
}

} // namespace kelvo::relinker
