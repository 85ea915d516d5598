#include "MediaPlayerButton.h"

#include <wx/dc.h>

#include <algorithm>

CMediaPlayerButton::CMediaPlayerButton(wxWindow* parent, wxWindowID id, PlayerGlyph glyph, const wxPoint& position,
                                       const wxSize& size)
    : CThemedButton(parent, id, wxString(), position, size)
    , m_glyph(glyph)
{
}

unsigned CMediaPlayerButton::UseIcon(int iconId)
{
    const unsigned result = SetStateIcons(iconId, kNoIdleIcon);
    m_hasIcon = result == kOk;
    return result;
}

void CMediaPlayerButton::DrawItem(wxDC& dc)
{
    CThemedButton::DrawItem(dc);
    if (m_hasIcon)
        return;

    const wxSize client = GetClientSize();
    const int side = std::max(4, std::min(client.x, client.y) - 10);
    wxPoint origin((client.x - side) / 2, (client.y - side) / 2);
    if (IsPressed())
        origin += wxPoint(1, 1);
    const wxColour ink = IsEnabled() ? wxColour(30, 40, 60) : wxColour(150, 150, 150);
    dc.SetPen(wxPen(ink, 2));
    dc.SetBrush(wxBrush(ink));
    const int s = side;
    auto at = [&](int x, int y) { return wxPoint(origin.x + x, origin.y + y); };
    switch (m_glyph) {
    case PlayerGlyph::Play: {
        const wxPoint points[] = {at(s / 5, 0), at(s, s / 2), at(s / 5, s)};
        dc.DrawPolygon(3, points);
        break;
    }
    case PlayerGlyph::Stop:
        dc.DrawRectangle(wxRect(at(s / 8, s / 8), wxSize(s * 3 / 4, s * 3 / 4)));
        break;
    case PlayerGlyph::Pause:
        dc.DrawRectangle(wxRect(at(s / 8, 0), wxSize(s / 4, s)));
        dc.DrawRectangle(wxRect(at(s * 5 / 8, 0), wxSize(s / 4, s)));
        break;
    case PlayerGlyph::Open: {
        const wxPoint points[] = {at(0, s / 5), at(s * 2 / 5, s / 5), at(s / 2, s / 3), at(s, s / 3), at(s, s),
                                  at(0, s)};
        dc.SetBrush(wxBrush(wxColour(230, 190, 80)));
        dc.DrawPolygon(6, points);
        break;
    }
    case PlayerGlyph::Snapshot:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(wxRect(at(0, s / 4), wxSize(s, s * 3 / 4)), 2);
        dc.DrawCircle(at(s / 2, s * 5 / 8), s / 5);
        break;
    case PlayerGlyph::Exit:
        dc.DrawLine(at(s / 8, s / 8), at(s * 7 / 8, s * 7 / 8));
        dc.DrawLine(at(s * 7 / 8, s / 8), at(s / 8, s * 7 / 8));
        break;
    }
}
