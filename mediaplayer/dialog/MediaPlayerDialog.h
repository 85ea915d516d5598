// The "PSP Media Player" window: opens a PSP movie (converted first), a PS2
// movie (reduced to its video stream) or any file GStreamer plays; plays,
// pauses, stops and loops it, keeps its aspect or not, sets the volume and
// saves the current frame into the "SnapShot" folder of the program folder.
#pragma once

#include "DibImage.h"
#include "PlayerButtonStates.h"
#include "UxThemeHelper.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class CMediaPlayerButton;
class CMoviePlayer;
class ConvertedMovie;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxTextCtrl;

// Modal; returns the ShowModal result.
int RunMediaPlayerDialog(wxWindow* parent);

struct MediaPlayerOptions {
    // The pictures folder the snapshots' "Kelvo" folder lies in; empty means
    // the user's pictures folder.
    std::string picturesFolder;
};

class CMediaPlayerDialog : public wxDialog {
public:
    // Window ids of the controls.
    enum : int {
        kPlayerId = 1043,
        kPositionSliderId = 1009,
        kPositionEditId = 1016,
        kDurationEditId = 1015,
        kWidthEditId = 1013,
        kHeightEditId = 1014,
        kOpenId = 1001,
        kPlayId = 1003,
        kStopId = 1004,
        kPauseId = 1005,
        kSnapshotId = 1006,
        kCodecListId = 1180,
        kFormatListId = 1179,
        kVolumeSliderId = 1019,
        kLoopId = 1138,
        kAspectId = 1137,
    };
    // Resources: button icons, hover cursor, window icon, background pictures.
    enum : int {
        kOpenIcon = 589, kPlayIcon = 588, kStopIcon = 587, kPauseIcon = 586, kSnapshotIcon = 583, kExitIcon = 591,
        kHoverCursor = 546, kWindowIcon = 579, kTopPicture = 578, kBottomPicture = 590,
    };

    explicit CMediaPlayerDialog(wxWindow* parent, MediaPlayerOptions options = {});
    ~CMediaPlayerDialog() override;

    // The Open command after its file dialog: converts or extracts where the
    // kind of file asks for it, then loads. False when nothing was loaded
    // (the reason was shown in a box).
    bool OpenMedia(const std::string& path);

    // The commands of the buttons and the two events of the player.
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnSnapshot();
    void OnPlaybackEnded();
    void OnPositionChanged(double seconds);

    // What the dialog shows, for tests.
    CMoviePlayer& GetPlayer() const { return *m_player; }
    PlayerButtons GetButtonStates() const;
    double GetDuration() const { return m_duration; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }
    // The last snapshot written, or empty.
    const std::string& GetLastSnapshot() const { return m_lastSnapshot; }

private:
    void CreateControls();
    void ApplyButtons(PlayerStep step);
    void ShowMembers();
    // The error file after an extraction or conversion: shows its message
    // (or fallback when the file says nothing) and sets its flag back to 0.
    void ReportStreamFailure(const std::string& fallback);
    void PumpWhileBusy();
    std::string SnapshotBaseFolder() const;

    void OnOpenClicked(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnAspectRatio(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);

    MediaPlayerOptions m_options;
    CUxThemeHelper m_themeHelper;
    CDibImage m_topPicture;
    CDibImage m_bottomPicture;
    std::unique_ptr<CMoviePlayer> m_player;

    wxSlider* m_positionSlider = nullptr;
    wxSlider* m_volumeSlider = nullptr;
    wxTextCtrl* m_positionEdit = nullptr;
    wxTextCtrl* m_durationEdit = nullptr;
    wxTextCtrl* m_widthEdit = nullptr;
    wxTextCtrl* m_heightEdit = nullptr;
    CMediaPlayerButton* m_openButton = nullptr;
    CMediaPlayerButton* m_playButton = nullptr;
    CMediaPlayerButton* m_stopButton = nullptr;
    CMediaPlayerButton* m_pauseButton = nullptr;
    CMediaPlayerButton* m_snapshotButton = nullptr;
    CMediaPlayerButton* m_exitButton = nullptr;
    wxChoice* m_codecList = nullptr;
    wxChoice* m_formatList = nullptr;
    wxCheckBox* m_loopCheck = nullptr;
    wxCheckBox* m_aspectCheck = nullptr;

    double m_duration = 0;
    double m_position = 0;
    int m_videoWidth = 0;
    int m_videoHeight = 0;

    std::string m_mediaPath; // what the player has loaded
    std::unique_ptr<ConvertedMovie> m_convertedMovie; // kept while its AVI plays
    std::string m_lastSnapshot;
    // An open, conversion or snapshot is under way; events it pumps must not
    // start another command.
    bool m_busy = false;
};
