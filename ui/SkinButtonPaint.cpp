// Drawing of the skinned button: face, frame, icon and caption.
#include "SkinButton.h"

#include "SkinButtonLayout.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

wxColour SysColour(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

void FillRect(wxDC& dc, int x, int y, int width, int height, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, width, height);
}

// One-pixel frame: top and left edge in one colour, bottom and right in the other.
void Draw3dRect(wxDC& dc, const wxRect& rect, const wxColour& topLeft, const wxColour& bottomRight)
{
    FillRect(dc, rect.x, rect.y, rect.width - 1, 1, topLeft);
    FillRect(dc, rect.x, rect.y, 1, rect.height - 1, topLeft);
    FillRect(dc, rect.GetRight(), rect.y, 1, rect.height, bottomRight);
    FillRect(dc, rect.x, rect.GetBottom(), rect.width, 1, bottomRight);
}

} // namespace

void CSkinButton::DrawItem(wxDC& dc)
{
    m_bIsPressed = m_bPushed;
    m_bIsFocused = HasFocus();
    m_bIsDisabled = !IsEnabled();

    const wxRect item(GetClientSize());
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());

    wxRect rect = item;
    DrawBackground(dc, rect);
    DrawBorder(dc, rect);

    const wxString caption = GetLabelText();
    wxRect captionRect = item;
    if (m_icons[0].IsOk())
        DrawButtonIcon(dc, !caption.empty(), item, captionRect, m_bIsPressed, m_bIsDisabled);
    if (!caption.empty())
        DrawButtonText(dc, caption, item, captionRect, m_bIsPressed, m_bIsDisabled);
    // The button the keyboard would press shows it, as the desktop's buttons do.
    if (m_bIsFocused && !m_bIsDisabled)
        wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(item).Deflate(2));
}

unsigned CSkinButton::DrawBackground(wxDC& dc, wxRect& rect)
{
    StateColor back = kIdleBack;
    if (m_bMouseOnButton || m_bIsPressed)
        back = kActiveBack;
    else if (m_bIsFocused)
        back = kFocusBack;
    FillRect(dc, rect.x, rect.y, rect.width, rect.height, ToColour(m_stateColors[back]));
    return 0;
}

unsigned CSkinButton::DrawBorder(wxDC& dc, wxRect& rect)
{
    if (!m_bDrawBorder)
        return 0;
    const wxColour shadow = SysColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour highlight = SysColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    if (m_bIsPressed)
        Draw3dRect(dc, rect, shadow, highlight); // sunken
    else if (m_bMouseOnButton)
        Draw3dRect(dc, rect, highlight, shadow); // raised
    return 0;
}

void CSkinButton::DrawButtonIcon(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                                 bool disabled)
{
    const wxBitmap& icon = CurrentIcon();
    const wxRect image =
        PlaceButtonImage(hasCaption, item, caption, icon.GetSize(), m_imageOrigin, pressed, m_pressedShift);
    dc.DrawBitmap(disabled ? icon.ConvertToDisabled() : icon, image.GetTopLeft(), true);
}

void CSkinButton::DrawButtonText(wxDC& dc, const wxString& text, const wxRect& item, wxRect& caption,
                                 bool pressed, bool disabled)
{
    if (pressed)
        caption.Offset(m_pressedShift);

    const std::vector<wxString> lines = WrapCaption(this, text, caption.width);
    const int lineHeight = dc.GetCharHeight();
    int textWidth = 0;
    for (const wxString& line : lines)
        textWidth = std::max(textWidth, dc.GetTextExtent(line).x);
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    const wxRect area = caption;
    caption = wxRect(area.x + (area.width - textWidth) / 2, area.y + (area.height - textHeight) / 2, textWidth,
                     textHeight);

    auto drawLines = [&](const wxRect& at, const wxColour& colour) {
        dc.SetTextForeground(colour);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int x = at.x + (at.width - dc.GetTextExtent(lines[i]).x) / 2;
            dc.DrawText(lines[i], x, at.y + lineHeight * static_cast<int>(i));
        }
    };
    if (disabled) { // embossed
        wxRect raised = caption;
        raised.Offset(1, 1);
        drawLines(raised, SysColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        drawLines(caption, SysColour(wxSYS_COLOUR_BTNSHADOW));
        return;
    }
    StateColor colour = kIdleText;
    if (m_bMouseOnButton || pressed)
        colour = kActiveText;
    else if (m_bIsFocused)
        colour = kFocusText;
    drawLines(caption, ToColour(m_stateColors[colour]));
}
