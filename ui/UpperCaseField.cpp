#include "UpperCaseField.h"

#include <wx/textctrl.h>

void KeepUpperCase(wxTextCtrl* field)
{
    field->Bind(wxEVT_TEXT, [field](wxCommandEvent& event) {
        event.Skip();
        const wxString text = field->GetValue();
        const wxString upper = text.Upper();
        // Upper-casing keeps one character per character, so the caret's
        // place stays valid.
        if (upper == text || upper.length() != text.length())
            return;
        long from = 0;
        long to = 0;
        field->GetSelection(&from, &to);
        const long caret = field->GetInsertionPoint();
        field->ChangeValue(upper);
        if (from != to)
            field->SetSelection(from, to);
        else
            field->SetInsertionPoint(caret);
    });
}
