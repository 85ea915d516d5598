// The player control of the media player dialog: a wxMediaCtrl (GStreamer)
// with the operations and the two events the dialog uses. Loading waits
// (pumping events) for the pipeline's own answer: prerolled, when it knows
// the length and the picture size, or stopped by an error.
#pragma once

#include <wx/mediactrl.h>
#include <wx/timer.h>

#include <functional>
#include <string>

// wxMediaCtrl's best size is the picture's size plus the window's border.
class CVideoControl : public wxMediaCtrl {
public:
    using wxMediaCtrl::wxMediaCtrl;
    // The picture's size as GStreamer reports it; 0 × 0 before it knows.
    wxSize GetVideoSize() const { return DoGetBestSize(); }
};

class CMoviePlayer {
public:
    // How long a pipeline that never answers is waited for; a busy machine
    // may take seconds to preroll the first movie after start-up.
    static constexpr int kLoadTimeoutMilliseconds = 60000;
    // How often the playing position is reported.
    static constexpr int kPositionIntervalMilliseconds = 250;

    // The control becomes a child of parent, which owns it.
    CMoviePlayer(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    ~CMoviePlayer();
    CMoviePlayer(const CMoviePlayer&) = delete;
    CMoviePlayer& operator=(const CMoviePlayer&) = delete;

    CVideoControl* GetControl() const { return m_control; }

    // Loads the file and waits until the pipeline has prerolled or failed.
    // False when GStreamer cannot play it (no decoder for it, not media).
    bool SetMediaPath(const std::string& path);

    double GetDuration() const;
    long GetVideoWidth() const;
    long GetVideoHeight() const;
    // The playing position in seconds.
    double GetPosition() const;

    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    void SetVolume(long hundredthsOfDecibel);
    void SetKeepAspectRatio(bool keep);

    bool Play();
    bool Pause();
    bool Stop();
    // Shows the idle picture area again.
    void ResetDisplay();
    // Stops and forgets the media.
    void CloseMedia();

    std::function<void()> onPlaybackEnded;
    std::function<void(double seconds)> onPositionChanged;

private:
    // What the pipeline has said since the last Load.
    enum class LoadAnswer { Pending, Accepted, Prerolled, Failed };

    void OnLoaded(wxMediaEvent& event);
    void OnPaused(wxMediaEvent& event);
    void OnStopped(wxMediaEvent& event);
    void OnFinished(wxMediaEvent& event);
    void OnPositionTimer(wxTimerEvent& event);

    CVideoControl* m_control = nullptr;
    LoadAnswer m_loadAnswer = LoadAnswer::Pending;
    int m_pausesSinceLoaded = 0;
    wxTimer m_positionTimer;
};
