// The push button of every dialog: a CSkinButton whose face is drawn in the
// native push-button look while the application is themed, and in the
// CSkinButton look (flat face, raised frame under the mouse, sunken while
// pressed) when it is not or no helper is set. Icon, caption, sounds and
// cursor are those of CSkinButton. A toolbar-style variant has
// no caller in the main window and is not built.
#pragma once

#include "SkinButton.h"
#include "UxThemeHelper.h"

// The face state, later rules winning: normal; defaulted for the dialog's
// default button; hot while hovered; pressed; disabled.
int ChooseThemeButtonState(bool isDefault, bool hovered, bool pressed, bool disabled);

class CThemedButton : public CSkinButton {
public:
    CThemedButton();
    CThemedButton(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // The dialog's helper, which outlives the button; null or an unthemed
    // application switches the CSkinButton border on for good.
    void SetThemeHelper(CUxThemeHelper* helper);

protected:
    unsigned DrawBackground(wxDC& dc, wxRect& rect) override;
    unsigned DrawBorder(wxDC& dc, wxRect& rect) override;

private:
    // Decided again at every paint.
    bool IsThemed() const;

    CUxThemeHelper* m_pThemeHelper = nullptr;
};
