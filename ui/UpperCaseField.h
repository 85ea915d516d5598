// Upper case in a text field as the user types or pastes. wx's own
// ForceUpper loses the insertion point on GTK (typed text comes out
// reversed), so the field's text is upper-cased after each change with the
// caret and the selection put back where they were.
#pragma once

class wxTextCtrl;

void KeepUpperCase(wxTextCtrl* field);
