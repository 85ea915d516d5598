// A popup menu with a colour-gradient bar down its left edge, in which the
// menu's title is written bottom to top in a bold font, beside items drawn by
// the menu itself. The chosen item's command goes to the owner window as
// wxEVT_MENU, after the menu has closed.
//
// wx draws menus natively on GTK, so the popup is a window of its own; it
// closes when an item is chosen, on Escape, or on a click outside it.
#pragma once

#include "CString.h"
#include "ColorRef.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include <vector>

class wxDC;
class wxWindow;
class wxPopupTransientWindow;

struct SideBarMenuItem {
    int command = 0;
    CString text; // empty: a separator
};

struct SideBarMenuLook {
    COLORREF titleColor = MakeColorRef(255, 255, 250);
    COLORREF gradientBottom = MakeColorRef(128, 128, 128);
    COLORREF gradientTop = MakeColorRef(200, 0, 0);
    COLORREF background = MakeColorRef(255, 255, 250);
    COLORREF highlight = MakeColorRef(128, 128, 128);
    COLORREF text = MakeColorRef(128, 128, 128);
    COLORREF highlightText = MakeColorRef(225, 225, 225);
};

class CSideBarMenu {
public:
    CSideBarMenu() = default;
    virtual ~CSideBarMenu();
    CSideBarMenu(const CSideBarMenu&) = delete;
    CSideBarMenu& operator=(const CSideBarMenu&) = delete;

    // Starts a fresh menu with no items.
    bool CreatePopupMenu();
    // Appends an item drawn by the menu; the text is copied.
    void AppendItem(int command, const CString& text);

    void SetTitle(const char* text) { m_title = text ? text : ""; }
    void SetTitleColor(COLORREF colour) { m_look.titleColor = colour; }
    void SetGradientColors(COLORREF bottom, COLORREF top);
    void SetBackgroundColor(COLORREF colour) { m_look.background = colour; }
    void SetHighlightColor(COLORREF colour) { m_look.highlight = colour; }
    void SetTextColor(COLORREF colour) { m_look.text = colour; }
    void SetHighlightTextColor(COLORREF colour) { m_look.highlightText = colour; }

    // Shows the menu with its top-left corner at a screen point and returns;
    // the owner gets the chosen command later. False without items or owner.
    bool TrackPopupMenu(const wxPoint& screenPoint, wxWindow* owner);
    // Closes the menu without a choice.
    void Dismiss();
    // The popup while it is shown, else null.
    wxPopupTransientWindow* GetPopup() const;

    // The item's size in the font of the screen.
    virtual wxSize MeasureItem(const SideBarMenuItem& item) const;
    // Paints one item into its rectangle; entire also paints its background,
    // otherwise only its highlight area changes.
    virtual void DrawItem(wxDC& dc, const SideBarMenuItem& item, const wxRect& rect, bool selected, bool entire) const;
    // The side bar over area and the title written up it.
    void DrawSideBar(wxDC& dc, const wxRect& area) const;
    // A bitmap of the side-bar gradient: row i from the bottom gets
    // top + (bottom − top) × i / height.
    wxBitmap CreateGradientBitmap(int width, int height) const;

    const CString& GetTitle() const { return m_title; }
    const std::vector<SideBarMenuItem>& GetItems() const { return m_items; }

private:
    CString m_title;
    SideBarMenuLook m_look;
    std::vector<SideBarMenuItem> m_items;
    wxWeakRef<wxPopupTransientWindow> m_popup;
};
