// Sizing controls from the texts they show, in the font they show them in,
// rather than from fixed pixels.
#pragma once

#include <wx/string.h>

#include <initializer_list>

class wxWindow;

// The width a status pane or list column needs for the widest sample text:
// the text and the margins the control draws around it.
int TextWidthFor(const wxWindow* control, std::initializer_list<wxString> samples);

// GTK draws many controls taller than the dialog units they were placed in:
// every static box of parent grows until it holds the controls that begin
// inside it.
void GrowBoxesAroundControls(wxWindow* parent);
