// A button of the media player: the program's themed button with its icon
// resource, or, while the program carries no such icon, a drawn symbol.
#pragma once

#include "ThemedButton.h"

enum class PlayerGlyph { Open, Play, Stop, Pause, Snapshot, Exit };

class CMediaPlayerButton : public CThemedButton {
public:
    CMediaPlayerButton(wxWindow* parent, wxWindowID id, PlayerGlyph glyph, const wxPoint& position,
                       const wxSize& size);

    // As CSkinButton::SetStateIcons; remembers whether the icon was there.
    unsigned UseIcon(int iconId);

    void DrawItem(wxDC& dc) override;

private:
    PlayerGlyph m_glyph;
    bool m_hasIcon = false;
};
