// The busy picture that turns while a step runs and the small done marks of
// the four steps, drawn in code and driven by a timer.
#pragma once

#include <wx/control.h>
#include <wx/timer.h>

class CBusyPicture : public wxControl {
public:
    CBusyPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    // Shows the picture and starts turning it; Stop hides it again.
    void Start();
    void Stop();
    // A picture: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
    int m_frame = 0;
};

class CDonePicture : public wxControl {
public:
    CDonePicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
};
