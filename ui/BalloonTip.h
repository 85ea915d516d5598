// A tooltip in the shape of a speech balloon: a rounded rectangle with a
// pointed leader at its lower right, showing a short text and an optional
// icon for the registered control under the mouse, half a second after the
// mouse comes to rest there. The owner passes its mouse events to RelayEvent.
#pragma once

#include "CString.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include <map>

class wxRegion;

struct BalloonToolInfo {
    CString text;
    wxBitmap icon;
};

// The balloon's shapes for a text (and an icon) of the given size: the body
// 24 wider and 20 higher than the text (the icon's width + 5 more, and at
// least the icon's height), the leader below its right end, the window 25
// higher than the body for the leader.
struct BalloonGeometry {
    wxSize body;
    wxPoint leader[3];
    wxSize window;
    wxPoint textOrigin;
};
BalloonGeometry ComputeBalloonGeometry(const wxSize& text, const wxSize& icon);
// Where the window goes so the leader's tip falls on the anchor.
wxPoint BalloonPosition(const wxPoint& anchor, const wxSize& window);
// The size an icon takes: twice its centre (its hot spot), each kept to 8 bits.
wxSize BalloonIconSize(const wxSize& iconSize);
// The body (corner ellipses of 12 × 10) and the leader, as one region.
wxRegion BalloonRegion(const BalloonGeometry& geometry);

class CBalloonTip : public wxPopupWindow {
public:
    CBalloonTip() = default;
    ~CBalloonTip() override;
    // The popup, owned by parent; hidden until a tool's delay has passed.
    bool Create(wxWindow* parent);

    // Registers a tool or replaces its entry.
    void AddTool(wxWindow* tool, const CString& text, const wxBitmap& icon = wxBitmap());
    void RemoveTool(wxWindow* tool);
    void SetIcon(const wxBitmap& icon);
    // The text for the anchor (the mouse position when point is null), shown
    // after the delay; a new call restarts the delay.
    void Show(const CString& text, const wxPoint* point);
    using wxPopupWindow::Show;
    // Mouse moves over a tool (re)start its balloon, elsewhere hide it;
    // button presses hide it.
    void RelayEvent(const wxMouseEvent& event);

    const wxPoint& GetAnchor() const { return Anchor; }
    const CString& GetText() const { return Text; }
    bool IsWaiting() const { return m_showTimer.IsRunning(); }
    const std::map<wxWindow*, BalloonToolInfo>& GetTools() const { return Tools; }
    BalloonGeometry CurrentGeometry();

private:
    void HideBalloon();
    void OnShowTimer(wxTimerEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnPaint(wxPaintEvent& event);

    int ShowDelay = 500;
    wxPoint Anchor;
    CString Text;
    wxBitmap Icon;
    wxSize IconSize;
    wxFont Font;
    std::map<wxWindow*, BalloonToolInfo> Tools;
    wxTimer m_showTimer;
    wxTimer m_pollTimer;
};
