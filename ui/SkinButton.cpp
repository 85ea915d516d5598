#include "SkinButton.h"

#include "ResourceImage.h"
#include "SkinButtonLayout.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

wxColour SysColour(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

constexpr int kHoverSlot = 0;
constexpr int kClickSlot = 1;

// The control after this one in its parent's tab order that can take the
// focus, wrapping round.
wxWindow* NextTabItem(wxWindow* self)
{
    wxWindow* parent = self->GetParent();
    if (!parent)
        return nullptr;
    const wxWindowList& siblings = parent->GetChildren();
    auto here = std::find(siblings.begin(), siblings.end(), self);
    if (here == siblings.end())
        return nullptr;
    for (auto it = std::next(here);; ++it) {
        if (it == siblings.end())
            it = siblings.begin();
        if (*it == self)
            return nullptr;
        wxWindow* candidate = *it;
        if (candidate->IsShown() && candidate->IsEnabled() && candidate->AcceptsFocusFromKeyboard())
            return candidate;
    }
}

} // namespace

CSkinButton::CSkinButton()
{
    ResetColors();
}

CSkinButton::CSkinButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size, long style)
    : CSkinButton()
{
    Create(parent, id, label, pos, size, style);
}

bool CSkinButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size, long style)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE))
        return false;
    wxControl::SetLabel(label);
    SetInitialSize(size);

    Bind(wxEVT_PAINT, &CSkinButton::OnPaint, this);
    Bind(wxEVT_MOTION, &CSkinButton::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CSkinButton::OnLeftDown, this);
    // A double click is a second press: two clicks in all.
    Bind(wxEVT_LEFT_DCLICK, &CSkinButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSkinButton::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CSkinButton::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CSkinButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CSkinButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &CSkinButton::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CSkinButton::OnFocusChange, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CSkinButton::OnSysColourChanged, this);
    return true;
}

unsigned CSkinButton::SetStateIcons(int inIconId, int outIconId)
{
    FreeImages();
    wxImage active, idle;
    if (!LoadResourceImage("ICON", inIconId, active))
        return kResourceFailed;
    if (outIconId == kGreyIdleIcon)
        idle = MakeGreyImage(active);
    else if (outIconId != kNoIdleIcon && !LoadResourceImage("ICON", outIconId, idle))
        return kResourceFailed;

    m_icons[0] = wxBitmap(active);
    if (idle.IsOk())
        m_icons[1] = wxBitmap(idle);
    if (!m_icons[0].IsOk() || (idle.IsOk() && !m_icons[1].IsOk())) {
        FreeImages();
        return kResourceFailed;
    }
    Refresh();
    return kOk;
}

void CSkinButton::SetHoverCursor(const wxCursor& cursor)
{
    SetCursor(cursor);
}

unsigned CSkinButton::SetButtonSound(int resourceId, bool onClick, bool async)
{
    ButtonSound sound;
    if (resourceId != 0) {
        sound.source = ButtonSound::Source::Resource;
        sound.resourceId = resourceId;
        sound.async = async;
    }
    return SetSoundSlot(onClick, sound);
}

unsigned CSkinButton::SetButtonSound(const char* fileName, bool onClick, bool async)
{
    ButtonSound sound;
    if (fileName) {
        sound.source = ButtonSound::Source::File;
        sound.fileName = fileName;
        sound.async = async;
    }
    return SetSoundSlot(onClick, sound);
}

unsigned CSkinButton::SetSoundSlot(bool onClick, ButtonSound sound)
{
    m_sounds[onClick ? kClickSlot : kHoverSlot] = std::move(sound);
    return kOk;
}

bool CSkinButton::IsDefaultButton() const
{
    const auto* top = wxDynamicCast(wxGetTopLevelParent(const_cast<CSkinButton*>(this)), wxTopLevelWindow);
    return top && top->GetDefaultItem() == this;
}

bool CSkinButton::Enable(bool enable)
{
    const bool focused = FindFocus() == this;
    if (!wxControl::Enable(enable))
        return false;
    if (!enable) {
        // Only a button that holds the focus hands it on: disabling another
        // one must not pull the focus out of the control the user is in.
        if (focused) {
            if (wxWindow* next = NextTabItem(this))
                next->SetFocus();
            else if (GetParent())
                GetParent()->SetFocus();
        }
        m_bMouseDown = m_bKeyDown = m_bPushed = false;
        if (HasCapture())
            ReleaseMouse();
        EndHover();
    }
    Refresh();
    return true;
}

void CSkinButton::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    Refresh();
}

wxSize CSkinButton::DoGetBestSize() const
{
    wxSize size(0, 0);
    if (m_icons[0].IsOk())
        size = m_icons[0].GetSize() + wxSize(2 * m_imageOrigin.x, 2 * m_imageOrigin.y);
    const wxString caption = GetLabelText();
    if (!caption.empty()) {
        const wxSize text = GetTextExtent(caption);
        size.x += text.x + 12;
        size.y = std::max(size.y, text.y + 8);
    }
    size.IncTo(wxSize(16, 16));
    return size;
}

void CSkinButton::ResetColors()
{
    const COLORREF face = ToColorRef(SysColour(wxSYS_COLOUR_BTNFACE));
    const COLORREF text = ToColorRef(SysColour(wxSYS_COLOUR_BTNTEXT));
    m_stateColors = {face, text, face, text, face, text};
}

void CSkinButton::EndHover()
{
    if (m_bIsFlat && m_bMouseOnButton) {
        m_bMouseOnButton = false;
        Refresh();
    }
}

void CSkinButton::Click()
{
    SetFocus();
    PlaySlot(kClickSlot);
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // The handler may destroy this button: nothing may follow.
    ProcessWindowEvent(event);
}

void CSkinButton::PlaySlot(int slot) const
{
    if (m_sounds[slot].source != ButtonSound::Source::None)
        GetButtonSoundPlayer().Play(m_sounds[slot]);
}

void CSkinButton::FreeImages()
{
    m_icons = {};
}

const wxBitmap& CSkinButton::CurrentIcon() const
{
    if (m_bIsPressed || m_bMouseOnButton || !m_icons[1].IsOk())
        return m_icons[0];
    return m_icons[1];
}

void CSkinButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DrawItem(dc);
}

void CSkinButton::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    const bool inside = GetClientRect().Contains(event.GetPosition());
    if (m_bMouseDown && inside != m_bPushed) {
        m_bPushed = inside;
        Refresh();
    }
    // A drag that began elsewhere does not light the button.
    if (event.LeftIsDown() && !m_bMouseOnButton)
        return;
    if (!m_bIsFlat)
        return;
    if (!inside) {
        EndHover();
        return;
    }
    if (!m_bMouseOnButton) {
        m_bMouseOnButton = true;
        Refresh();
        PlaySlot(kHoverSlot);
    }
}

void CSkinButton::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled() || m_bMouseDown)
        return;
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    m_bMouseDown = m_bPushed = true;
    Refresh();
}

void CSkinButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_bMouseDown)
        return;
    m_bMouseDown = false;
    if (HasCapture())
        ReleaseMouse();
    const bool clicked = m_bPushed && GetClientRect().Contains(event.GetPosition());
    m_bPushed = false;
    Refresh();
    if (clicked)
        Click();
}

void CSkinButton::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    // While the button holds the mouse, moves decide about the hover.
    if (!m_bMouseDown)
        EndHover();
}

void CSkinButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_bMouseDown = m_bPushed = false;
    EndHover();
    Refresh();
}

void CSkinButton::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        if (!m_bKeyDown) {
            m_bKeyDown = m_bPushed = true;
            Refresh();
        }
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Click();
        break;
    default:
        event.Skip();
    }
}

void CSkinButton::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_SPACE || !m_bKeyDown) {
        event.Skip();
        return;
    }
    m_bKeyDown = m_bPushed = false;
    Refresh();
    Click();
}

void CSkinButton::OnFocusChange(wxFocusEvent& event)
{
    event.Skip();
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        if (m_bKeyDown)
            m_bKeyDown = m_bPushed = false;
        EndHover();
    }
    Refresh();
}

void CSkinButton::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    ResetColors();
    Refresh();
}
