#include "MoviePlayer.h"

#include "MediaPlayerTexts.h"
#include "VideoSinkAspect.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>

namespace {

// Handles pending events for a moment; GStreamer's messages arrive through
// the GLib main loop that wx runs.
void PumpBriefly()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
    wxMilliSleep(5);
}

template <class Condition> bool PumpUntil(Condition condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpBriefly();
    }
    return true;
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

} // namespace

CMoviePlayer::CMoviePlayer(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : m_control(new CVideoControl(parent, id, wxString(), position, size, wxBORDER_NONE))
    , m_positionTimer(m_control)
{
    m_control->SetBackgroundColour(*wxBLACK);
    WatchVideoSinksForAspect();
    m_control->Bind(wxEVT_MEDIA_LOADED, &CMoviePlayer::OnLoaded, this);
    m_control->Bind(wxEVT_MEDIA_FINISHED, &CMoviePlayer::OnFinished, this);
    m_control->Bind(wxEVT_TIMER, &CMoviePlayer::OnPositionTimer, this, m_positionTimer.GetId());
}

CMoviePlayer::~CMoviePlayer()
{
    m_positionTimer.Stop();
    m_control->Unbind(wxEVT_MEDIA_LOADED, &CMoviePlayer::OnLoaded, this);
    m_control->Unbind(wxEVT_MEDIA_FINISHED, &CMoviePlayer::OnFinished, this);
    m_control->Unbind(wxEVT_TIMER, &CMoviePlayer::OnPositionTimer, this, m_positionTimer.GetId());
}

bool CMoviePlayer::SetMediaPath(const std::string& path)
{
    m_positionTimer.Stop();
    m_mediaPath = path;
    m_loadedEvent = false;
    if (!m_control->Load(wxString(path.c_str(), wxConvFile)))
        return false;
    if (!PumpUntil([this] { return m_loadedEvent; }, kLoadTimeoutMilliseconds))
        return false;
    // The length and the picture size come after the first state change;
    // a still picture has no length, a sound no picture.
    PumpUntil([this] { return m_control->Length() > 0 && m_control->GetVideoSize().x > 0; }, 1500);
    return m_control->Length() > 0 || m_control->GetVideoSize().x > 0;
}

double CMoviePlayer::GetDuration() const
{
    return m_control->Length() / 1000.0;
}

long CMoviePlayer::GetVideoWidth() const
{
    return m_control->GetVideoSize().x;
}

long CMoviePlayer::GetVideoHeight() const
{
    return m_control->GetVideoSize().y;
}

double CMoviePlayer::GetPosition() const
{
    return m_control->Tell() / 1000.0;
}

void CMoviePlayer::SetVolume(long hundredthsOfDecibel)
{
    m_control->SetVolume(LinearVolume(static_cast<int>(hundredthsOfDecibel)));
}

void CMoviePlayer::SetKeepAspectRatio(bool keep)
{
    SetVideoSinksKeepAspect(keep);
    // The sink places the picture when its window changes size; a paused
    // picture would keep its old place until the next frame.
    if (m_control->GetState() == wxMEDIASTATE_PAUSED) {
        const wxSize size = m_control->GetSize();
        m_control->SetSize(wxSize(size.x, size.y - 1));
        PumpFor(60);
        m_control->SetSize(size);
    }
    m_control->Refresh();
}

bool CMoviePlayer::Play()
{
    const bool playing = m_control->Play();
    if (playing)
        m_positionTimer.Start(kPositionIntervalMilliseconds);
    return playing;
}

bool CMoviePlayer::Pause()
{
    m_positionTimer.Stop();
    return m_control->Pause();
}

bool CMoviePlayer::Stop()
{
    m_positionTimer.Stop();
    return m_control->Stop();
}

void CMoviePlayer::ResetDisplay()
{
    m_control->Refresh();
}

void CMoviePlayer::CloseMedia()
{
    Stop();
    m_mediaPath.clear();
}

void CMoviePlayer::OnLoaded(wxMediaEvent& event)
{
    m_loadedEvent = true;
    event.Skip();
}

void CMoviePlayer::OnFinished(wxMediaEvent& event)
{
    m_positionTimer.Stop();
    event.Skip();
    // Let GStreamer finish its own end-of-stream work before a replay.
    m_control->CallAfter([this] {
        if (onPlaybackEnded)
            onPlaybackEnded();
    });
}

void CMoviePlayer::OnPositionTimer(wxTimerEvent&)
{
    if (onPositionChanged && m_control->GetState() == wxMEDIASTATE_PLAYING)
        onPositionChanged(GetPosition());
}
