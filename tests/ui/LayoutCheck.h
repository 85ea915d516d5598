// Walks a shown top-level window and lists what a user would see cut or
// covered: a status pane, list column (title or cell), box title, label,
// button, check box or radio button narrower than its text, and two shown
// sibling controls that overlap (a control inside a static box is no overlap).
#pragma once

#include <string>
#include <vector>

class wxWindow;

namespace uitest {

// One line per fault, naming the control and its text; empty when all fits.
std::vector<std::string> LayoutFaults(wxWindow* topLevel);

} // namespace uitest
