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
    m_control->Bind(wxEVT_MEDIA_PAUSE, &CMoviePlayer::OnPaused, this);
    m_control->Bind(wxEVT_MEDIA_STOP, &CMoviePlayer::OnStopped, this);
    m_control->Bind(wxEVT_MEDIA_FINISHED, &CMoviePlayer::OnFinished, this);
    m_control->Bind(wxEVT_TIMER, &CMoviePlayer::OnPositionTimer, this, m_positionTimer.GetId());
}

CMoviePlayer::~CMoviePlayer()
{
    m_positionTimer.Stop();
    m_control->Unbind(wxEVT_MEDIA_LOADED, &CMoviePlayer::OnLoaded, this);
    m_control->Unbind(wxEVT_MEDIA_PAUSE, &CMoviePlayer::OnPaused, this);
    m_control->Unbind(wxEVT_MEDIA_STOP, &CMoviePlayer::OnStopped, this);
    m_control->Unbind(wxEVT_MEDIA_FINISHED, &CMoviePlayer::OnFinished, this);
    m_control->Unbind(wxEVT_TIMER, &CMoviePlayer::OnPositionTimer, this, m_positionTimer.GetId());
}

bool CMoviePlayer::SetMediaPath(const std::string& path)
{
    m_positionTimer.Stop();
    m_loadAnswer = LoadAnswer::Pending;
    if (!m_control->Load(wxString(path.c_str(), wxConvFile)))
        return false;
    // However long the preroll takes, GStreamer answers it: the length and
    // the picture size are sent before the paused state.
    PumpUntil(
        [this] {
            return m_loadAnswer == LoadAnswer::Prerolled || m_loadAnswer == LoadAnswer::Failed ||
                   (m_control->Length() > 0 && m_control->GetVideoSize().x > 0);
        },
        kLoadTimeoutMilliseconds);
    if (m_loadAnswer == LoadAnswer::Failed)
        return false;
    // A still picture has no length, a sound no picture.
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
}

void CMoviePlayer::OnLoaded(wxMediaEvent& event)
{
    // Sent as the pipeline starts buffering, long before it knows the media.
    if (m_loadAnswer == LoadAnswer::Pending) {
        m_loadAnswer = LoadAnswer::Accepted;
        m_pausesSinceLoaded = 0;
    }
    event.Skip();
}

void CMoviePlayer::OnPaused(wxMediaEvent& event)
{
    // The buffering state that brought the loaded event also sends a pause;
    // the next one is the pipeline prerolled.
    if (m_loadAnswer == LoadAnswer::Accepted && ++m_pausesSinceLoaded == 2)
        m_loadAnswer = LoadAnswer::Prerolled;
    event.Skip();
}

void CMoviePlayer::OnStopped(wxMediaEvent& event)
{
    // GStreamer stops a pipeline that failed (no demuxer or decoder, not
    // media). A stop before the loaded event belongs to the previous media.
    if (m_loadAnswer == LoadAnswer::Accepted)
        m_loadAnswer = LoadAnswer::Failed;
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
