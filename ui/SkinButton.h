// The program's owner-drawn push button: a colour face with a flat border
// that shows while the mouse is over it or it is pressed, an icon left of the
// caption (or centred without one), a cursor of its own and a sound when the
// mouse enters it or it is clicked.
//
// It is a control of its own, since GTK buttons cannot be painted by their
// owner; a click sends wxEVT_BUTTON with the button's id to the parent, as a
// push button does. A double click counts as two clicks.
//
// Every button of the program is flat; the focused one shows a focus
// rectangle, so the keyboard user sees which one Space or Enter presses. No window
// of the program gives a button bitmaps, a check state, a popup menu, a link,
// a tooltip, another image alignment or other colours, so none is built.
#pragma once

#include "ButtonSound.h"
#include "ColorRef.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/cursor.h>

#include <array>

class CSkinButton : public wxControl {
public:
    // Results of the setters.
    enum : unsigned { kOk = 0, kResourceFailed = 1 };
    // Idle icon ids of SetStateIcons.
    enum : int { kNoIdleIcon = 0, kGreyIdleIcon = -2 };

    CSkinButton();
    CSkinButton(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~CSkinButton() override = default;

    // Icons from the program's "ICON" resources: the active one, shown while
    // hovered or pressed, and the idle one: kNoIdleIcon (the active icon in
    // every state), kGreyIdleIcon (a grey copy) or another id. kResourceFailed
    // drops both icons when one cannot be loaded.
    unsigned SetStateIcons(int inIconId, int outIconId);
    // The cursor shown while the mouse is over the button.
    void SetHoverCursor(const wxCursor& cursor);
    // The hover sound (onClick false) or the click sound: a "WAVE" resource of
    // the program, or a sound file. Id 0 or a null name clears the slot.
    unsigned SetButtonSound(int resourceId, bool onClick, bool async);
    unsigned SetButtonSound(const char* fileName, bool onClick, bool async);

    // The dialog's default button.
    bool IsDefaultButton() const;
    bool IsHovered() const { return m_bMouseOnButton; }
    // As last drawn.
    bool IsPressed() const { return m_bIsPressed; }

    // Disabling a focused button hands the focus to the next control; disabling
    // ends the hover.
    bool Enable(bool enable = true) override;
    void SetLabel(const wxString& label) override;

    // Paints the whole button into dc in its current state.
    virtual void DrawItem(wxDC& dc);

protected:
    // May shrink rect; the shrunk rectangle is what DrawBorder gets. Return 0.
    virtual unsigned DrawBackground(wxDC& dc, wxRect& rect);
    virtual unsigned DrawBorder(wxDC& dc, wxRect& rect);
    virtual void DrawButtonIcon(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                                bool disabled);
    virtual void DrawButtonText(wxDC& dc, const wxString& text, const wxRect& item, wxRect& caption, bool pressed,
                                bool disabled);
    wxSize DoGetBestSize() const override;

    // State of the last drawing and of the mouse.
    bool m_bIsFlat = true;
    bool m_bMouseOnButton = false;
    bool m_bIsPressed = false;
    bool m_bIsFocused = false;
    bool m_bIsDisabled = false;
    bool m_bDrawBorder = true;

private:
    enum StateColor { kActiveBack, kActiveText, kIdleBack, kIdleText, kFocusBack, kFocusText, kStateColors };

    void ResetColors();
    void EndHover();
    void Click();
    void PlaySlot(int slot) const;
    unsigned SetSoundSlot(bool onClick, ButtonSound sound);
    void FreeImages();
    // Active while hovered or pressed; the idle icon otherwise, when there is one.
    const wxBitmap& CurrentIcon() const;

    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    wxPoint m_imageOrigin{3, 3};
    wxPoint m_pressedShift{1, 1};
    // Held down by the mouse (captured) or the space bar; pushed while the
    // mouse that holds it is inside.
    bool m_bMouseDown = false;
    bool m_bKeyDown = false;
    bool m_bPushed = false;
    std::array<COLORREF, kStateColors> m_stateColors{};
    std::array<wxBitmap, 2> m_icons; // 0 active, 1 idle
    std::array<ButtonSound, 2> m_sounds; // 0 hover, 1 click
};
