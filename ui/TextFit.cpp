#include "TextFit.h"

#include <wx/statbox.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// Room around a text in a status pane or a list column (margins, borders,
// the header's sort arrow).
constexpr int kTextMargin = 18;
// Room below the last control inside a box.
constexpr int kBoxBottomMargin = 4;

} // namespace

int TextWidthFor(const wxWindow* control, std::initializer_list<wxString> samples)
{
    int widest = 0;
    for (const wxString& sample : samples)
        widest = std::max(widest, control->GetTextExtent(sample).x);
    return widest + kTextMargin;
}

void GrowBoxesAroundControls(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(child);
        if (!box)
            continue;
        wxRect rect = box->GetRect();
        int bottom = rect.GetBottom();
        for (wxWindow* other : parent->GetChildren())
            if (other != box && !dynamic_cast<wxStaticBox*>(other) && rect.Contains(other->GetPosition()))
                bottom = std::max(bottom, other->GetRect().GetBottom() + kBoxBottomMargin);
        if (bottom > rect.GetBottom()) {
            rect.SetBottom(bottom);
            box->SetSize(rect);
        }
    }
}
