// A text label that works as a hyperlink: drawn underlined in the link
// colour, in the hover colour while the mouse is over it and in the visited
// colour once clicked; it shows a hand cursor and its address as a tooltip,
// and a click opens the address in the default browser.
//
// Only web addresses (http, https) and local HTML pages are opened, never a
// program or another kind of file.
#pragma once

#include "CString.h"
#include "ColorRef.h"

#include <wx/cursor.h>
#include <wx/generic/stattextg.h>

// Where a label fitted to its text goes, inside its old rectangle (in its
// parent's coordinates): a label centred vertically keeps its middle, others
// their top; centred or right-aligned ones keep their middle or right edge.
wxRect FitLinkLabelRect(const wxRect& rect, const wxSize& text, long style);

// The address the browser gets: the URL itself for http and https, a file
// URL for a local .htm or .html page; empty for anything else.
wxString LinkTargetToUrl(const CString& target);

class CLinkLabel : public wxGenericStaticText {
public:
    // With wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT the label shrinks around
    // its text where it stands; this keeps its vertical middle as well.
    static constexpr long kCentreVertically = wxALIGN_CENTRE_VERTICAL;

    CLinkLabel();
    CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    // An empty target takes the label's text and an empty text the target;
    // the font is underlined, the label fitted to its text, the hand cursor
    // and the tooltip set.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    void SetTarget(const CString& url);
    const CString& GetTarget() const { return m_url; }
    // hover -1 means the system's highlight colour.
    void SetLinkColors(COLORREF link, COLORREF visited, COLORREF hover);
    COLORREF GetLinkColor() const { return m_linkColour; }
    COLORREF GetVisitedColor() const { return m_visitedColour; }
    COLORREF GetHoverColor() const { return m_hoverColour; }
    void MarkVisited(bool visited = true);
    bool IsVisited() const { return m_visited; }
    // An invalid cursor brings back the hand.
    void SetHandCursor(const wxCursor& cursor);
    const wxCursor& GetHandCursor() const { return m_cursor; }
    void SetUnderlined(bool underline);
    bool IsUnderlined() const { return m_underline; }
    void SetFitToText(bool fit);
    bool GetFitToText() const { return m_fitToText; }
    // Shrinks the label around its text, when fitting is on.
    void FitToText();

    // Opens the address; false when it is refused or cannot be opened.
    bool OpenTarget(const CString& url);
    // A warning box: "Unable to open hyperlink:" and the code.
    static void ShowOpenError(int code);

    // The colour the text is drawn in now.
    COLORREF CurrentColor() const;

protected:
    // Hands a checked URL to the default browser.
    virtual bool LaunchUrl(const wxString& url);

private:
    void UpdateColour();
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnClick(wxMouseEvent& event);

    COLORREF m_linkColour = 0xFF0000;    // blue
    COLORREF m_visitedColour = 0x8B1A55; // RGB(85, 26, 139)
    COLORREF m_hoverColour = 0x0000FF;   // red
    bool m_mouseOver = false;
    bool m_visited = false;
    bool m_underline = true;
    bool m_fitToText = true;
    CString m_url;
    wxCursor m_cursor;
};
