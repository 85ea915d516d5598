// The picture shown while a movie is converted or its stream extracted:
// the program's bitmap 600 when it carries one, else a drawn stand-in,
// centred on the player and closed when the work ends.
#pragma once

class wxSplashScreen;
class wxWindow;

class CEncodeSplash {
public:
    static constexpr int kBitmapId = 600;

    explicit CEncodeSplash(wxWindow* parent);
    ~CEncodeSplash();
    CEncodeSplash(const CEncodeSplash&) = delete;
    CEncodeSplash& operator=(const CEncodeSplash&) = delete;

    // Keeps it on the screen (the work pumps events between calls).
    void Show();
    void Hide();

private:
    wxSplashScreen* m_window = nullptr;
};
