// The program's About box: a borderless modal window that shows one picture
// (which carries the whole text) across its width, and an "OK" button with
// an icon in a strip below it, so the button hides none of the text. OK,
// Enter and Escape close it.
#pragma once

#include "DibImage.h"
#include "ThemedButton.h"
#include "UxThemeHelper.h"

#include <wx/dialog.h>

class CAboutDialog : public wxDialog {
public:
    // Resources: the picture, the OK button's icon and its hover cursor.
    enum : int { kPictureId = 381, kOkIconId = 255, kHoverCursorId = 493 };

    explicit CAboutDialog(wxWindow* parent = nullptr);

    // Runs the box; wxID_OK or wxID_CANCEL.
    int DoModal() { return ShowModal(); }

    CThemedButton* GetOkButton() const { return m_okButton; }
    bool HasPicture() const { return !m_picture.IsEmpty(); }
    // Where the picture is drawn, in client coordinates.
    wxRect PictureRect() const { return m_pictureRect; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CThemedButton* m_okButton = nullptr;
    CUxThemeHelper m_themeHelper;
    CDibImage m_picture;
    wxRect m_pictureRect;
    wxBitmap m_scaled; // the picture at its rectangle's size, made when the size changes
};

// The program's cursor resource (a picture with its hot spot), or the hand.
wxCursor LoadCursorResource(int id, const wxPoint& hotSpot);
