#include "MediaPlayerDialog.h"

#include "AboutDialog.h"
#include "DisplayText.h"
#include "EncodeSplash.h"
#include "ErrorCodeRecord.h"
#include "FolderCreation.h"
#include "MediaPlayerButton.h"
#include "MediaPlayerTexts.h"
#include "MessageBoxes.h"
#include "MessagePump.h"
#include "MovieConversion.h"
#include "MoviePlayer.h"
#include "PathName.h"
#include "ResourceImage.h"
#include "SnapshotCommand.h"
#include "TextFit.h"
#include "UserFolders.h"
#include "VideoStreamExtraction.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr char kCaption[] = "PSP Media Player";

// The window's layout in dialog units, drawn at the scale of its 892 × 450
// background pictures.
constexpr int kWidthUnits = 714;
constexpr int kHeightUnits = 338;
constexpr int kClientWidth = 892;
constexpr int kClientHeight = 450;
constexpr int kBottomPictureTop = 410;

wxPoint Units(int x, int y)
{
    return {x * kClientWidth / kWidthUnits, y * kClientHeight / kHeightUnits};
}

wxSize UnitSize(int width, int height)
{
    return {width * kClientWidth / kWidthUnits, height * kClientHeight / kHeightUnits};
}

// One turn of the event loop. Waits pump through here rather than
// PumpMessages, which pumps nothing where no program hook is installed.
void PumpEvents()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

wxString ScreenText(const std::string& text)
{
    return ToDisplayText(text);
}

// GTK controls have minimum heights larger than the template's: such a
// control keeps its place's middle and grows to its own height.
void FitHeight(wxWindow* control)
{
    const wxRect place = control->GetRect();
    const int height = control->GetBestSize().y;
    if (height > place.height)
        control->SetSize(place.x, place.y + (place.height - height) / 2, place.width, height);
}

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

int RunMediaPlayerDialog(wxWindow* parent)
{
    // On a fresh profile GStreamer first builds its registry, which takes seconds.
    auto busy = std::make_unique<wxBusyCursor>();
    CMediaPlayerDialog dialog(parent);
    busy.reset();
    return dialog.ShowModal();
}

CMediaPlayerDialog::CMediaPlayerDialog(wxWindow* parent, MediaPlayerOptions options)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX)
    , m_options(std::move(options))
{
    SetFont(wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    SetClientSize(kClientWidth, kClientHeight);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_topPicture.LoadFromResource(kTopPicture);
    m_bottomPicture.LoadFromResource(kBottomPicture);
    CreateControls();

    wxImage icon;
    if (LoadResourceImage("ICON", kWindowIcon, icon) || LoadResourceImage("ICON", 128, icon)) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(windowIcon);
    }

    // The player starts keeping the aspect ratio.
    m_player->SetKeepAspectRatio(true);
    m_player->ResetDisplay();
    m_player->onPlaybackEnded = [this] { OnPlaybackEnded(); };
    m_player->onPositionChanged = [this](double seconds) { OnPositionChanged(seconds); };
    ApplyButtons(PlayerStep::DialogStart);
    ShowMembers();

    Bind(wxEVT_BUTTON, &CMediaPlayerDialog::OnOpenClicked, this, kOpenId);
    for (int id : {int(kPlayId), int(kStopId), int(kPauseId), int(kSnapshotId), int(wxID_OK)})
        Bind(wxEVT_BUTTON, &CMediaPlayerDialog::OnButton, this, id);
    Bind(wxEVT_CHECKBOX, &CMediaPlayerDialog::OnAspectRatio, this, kAspectId);
    Bind(wxEVT_SLIDER, &CMediaPlayerDialog::OnSlider, this, kVolumeSliderId);
    Bind(wxEVT_SLIDER, &CMediaPlayerDialog::OnSlider, this, kPositionSliderId);
    Bind(wxEVT_CLOSE_WINDOW, &CMediaPlayerDialog::OnCloseWindow, this);
    // Escape would end the dialog in the middle of a conversion.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!(m_busy && event.GetKeyCode() == WXK_ESCAPE))
            event.Skip();
    });
    Bind(wxEVT_PAINT, &CMediaPlayerDialog::OnPaint, this);
    CentreOnParent();
}

CMediaPlayerDialog::~CMediaPlayerDialog()
{
    // GStreamer lets go of the converted movie before its folder goes.
    m_player->Stop();
    m_player.reset();
}

void CMediaPlayerDialog::CreateControls()
{
    m_player = std::make_unique<CMoviePlayer>(this, kPlayerId, Units(162, 38), UnitSize(389, 185));

    m_positionSlider = new wxSlider(this, kPositionSliderId, 0, 0, 1, Units(0, 326), UnitSize(713, 12),
                                    wxSL_HORIZONTAL);
    auto readOnlyEdit = [this](int id, int x, int width) {
        auto* edit = new wxTextCtrl(this, id, wxString(), Units(x, 305), UnitSize(width, 15), wxTE_CENTRE | wxTE_READONLY);
        edit->Disable();
        return edit;
    };
    m_positionEdit = readOnlyEdit(kPositionEditId, 490, 70);
    m_durationEdit = readOnlyEdit(kDurationEditId, 560, 70);
    m_widthEdit = readOnlyEdit(kWidthEditId, 630, 40);
    m_heightEdit = readOnlyEdit(kHeightEditId, 670, 40);

    auto button = [this](int id, PlayerGlyph glyph, int x, int icon, const char* tip) {
        auto* made = new CMediaPlayerButton(this, id, glyph, Units(x, 305), UnitSize(24, 20));
        made->SetThemeHelper(&m_themeHelper);
        made->UseIcon(icon);
        made->SetHoverCursor(LoadCursorResource(kHoverCursor, wxPoint(1, 1)));
        made->SetToolTip(tip);
        return made;
    };
    m_openButton = button(kOpenId, PlayerGlyph::Open, 129, kOpenIcon, "Open Media File");
    m_playButton = button(kPlayId, PlayerGlyph::Play, 153, kPlayIcon, "Play");
    m_stopButton = button(kStopId, PlayerGlyph::Stop, 177, kStopIcon, "Stop");
    m_pauseButton = button(kPauseId, PlayerGlyph::Pause, 201, kPauseIcon, "Pause");
    m_snapshotButton = button(kSnapshotId, PlayerGlyph::Snapshot, 225, kSnapshotIcon, "Snapshot");
    m_exitButton = button(wxID_OK, PlayerGlyph::Exit, 249, kExitIcon, "Exit");

    new wxStaticBox(this, wxID_ANY, "pmf vcodec", Units(2, 288), UnitSize(104, 36));
    m_codecList = new wxChoice(this, kCodecListId, Units(6, 306), UnitSize(93, 16));
    for (std::string_view codec : kMovieCodecs)
        m_codecList->Append(wxString(codec.data(), codec.size()));
    m_codecList->SetSelection(static_cast<int>(kDefaultMovieCodec));

    new wxStaticBox(this, wxID_ANY, "SnopShot", Units(288, 288), UnitSize(59, 36));
    m_formatList = new wxChoice(this, kFormatListId, Units(292, 306), UnitSize(51, 16));
    for (std::string_view format : kSnapshotFormats)
        m_formatList->Append(wxString(format.data(), format.size()));
    m_formatList->SetSelection(kDefaultSnapshotFormat);

    new wxStaticBox(this, wxID_ANY, "Volume", Units(348, 288), UnitSize(43, 36));
    m_volumeSlider = new wxSlider(this, kVolumeSliderId, kVolumeSliderMax, 0, kVolumeSliderMax, Units(351, 308),
                                  UnitSize(37, 14), wxSL_HORIZONTAL);

    m_loopCheck = new wxCheckBox(this, kLoopId, "Loop", Units(395, 309), UnitSize(34, 12));
    m_loopCheck->SetValue(true);
    m_aspectCheck = new wxCheckBox(this, kAspectId, "Aspect Ratio", Units(428, 309), UnitSize(61, 12));
    m_aspectCheck->SetValue(true);

    for (wxWindow* control : std::initializer_list<wxWindow*>{m_positionSlider, m_volumeSlider, m_codecList,
                                                              m_formatList, m_loopCheck, m_aspectCheck,
                                                              m_positionEdit, m_durationEdit, m_widthEdit,
                                                              m_heightEdit})
        FitHeight(control);
    // Right of the volume box the row flows: the check boxes as wide as their
    // labels, then the four edits as wide as the longest value each shows.
    const int gap = Units(4, 0).x;
    int x = Units(391, 0).x + gap; // the volume box's right edge
    const std::pair<wxWindow*, wxString> row[] = {
        {m_loopCheck, wxString()}, {m_aspectCheck, wxString()}, {m_positionEdit, "99999.999"},
        {m_durationEdit, "99999.999"}, {m_widthEdit, "9999"}, {m_heightEdit, "9999"},
    };
    for (const auto& [control, sample] : row) {
        const int width = sample.empty() ? control->GetBestSize().x : TextWidthFor(control, {sample}) + gap;
        control->SetSize(x, -1, width, -1);
        x += width + (sample.empty() ? gap : 0);
    }
    GrowBoxesAroundControls(this);
    // The position slider runs along the bottom edge, under the whole row.
    int rowBottom = 0;
    for (wxWindow* child : GetChildren())
        if (child != m_positionSlider && !child->IsTopLevel())
            rowBottom = std::max(rowBottom, child->GetRect().GetBottom() + 1);
    const int width = std::max(kClientWidth, x);
    m_positionSlider->SetSize(0, rowBottom, width, m_positionSlider->GetSize().y);
    const int bottom = std::max(kClientHeight, m_positionSlider->GetRect().GetBottom() + 1);
    if (bottom > kClientHeight || width > kClientWidth)
        SetClientSize(width, bottom);
}

PlayerButtons CMediaPlayerDialog::GetButtonStates() const
{
    return {m_openButton->IsEnabled(), m_playButton->IsEnabled(), m_stopButton->IsEnabled(),
            m_pauseButton->IsEnabled()};
}

void CMediaPlayerDialog::ApplyButtons(PlayerStep step)
{
    const PlayerButtons states = ButtonsAfter(step);
    m_openButton->Enable(states.open);
    m_playButton->Enable(states.play);
    m_stopButton->Enable(states.stop);
    m_pauseButton->Enable(states.pause);
}

void CMediaPlayerDialog::ShowMembers()
{
    m_durationEdit->ChangeValue(TimeText(m_duration));
    m_positionEdit->ChangeValue(TimeText(m_position));
    m_widthEdit->ChangeValue(wxString::Format("%d", m_videoWidth));
    m_heightEdit->ChangeValue(wxString::Format("%d", m_videoHeight));
}

void CMediaPlayerDialog::ReportStreamFailure(const std::string& fallback)
{
    std::string message = fallback;
    if (const std::optional<ErrorCodeRecord> record = ReadErrorCodeRecord(); record && record->flag == 1) {
        message = record->message;
        ClearErrorCodeFlag();
    }
    ShowMessageBox(this, ScreenText(message), kCaption, wxOK | wxICON_WARNING);
}

void CMediaPlayerDialog::PumpWhileBusy()
{
    PumpEvents();
}

std::string CMediaPlayerDialog::SnapshotBaseFolder() const
{
    return m_options.picturesFolder.empty() ? UserPicturesFolder() : m_options.picturesFolder;
}

void CMediaPlayerDialog::OnOpenClicked(wxCommandEvent&)
{
    if (m_busy)
        return;
    wxFileDialog chooser(this, "Open", wxString(), wxString(), MediaOpenFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK)
        return;
    OpenMedia(std::string(chooser.GetPath().fn_str()));
}

bool CMediaPlayerDialog::OpenMedia(const std::string& path)
{
    if (m_busy)
        return false;
    BusyFlag busy(m_busy);

    const CPathName pathName(path.c_str());
    const std::string folder = pathName.GetLocation().c_str();
    const std::string fileName = pathName.GetFileName().c_str();
    std::string mediaPath = path;
    std::string mediaName = fileName;
    std::unique_ptr<ConvertedMovie> converted;

    switch (ClassifyMedia(fileName)) {
    case MediaKind::PspMovie: {
        m_codecList->Disable();
        MovieConversionRequest request;
        request.moviePath = path;
        request.codec = std::string(m_codecList->GetStringSelection().utf8_str());
        CEncodeSplash splash(this);
        request.pump = [this, &splash] {
            splash.Show();
            PumpWhileBusy();
            return true;
        };
        MovieConversionResult result = ConvertPmfMovie(request);
        splash.Hide();
        m_codecList->Enable();
        if (!result.succeeded) {
            ReportStreamFailure(result.message);
            return false;
        }
        converted = std::move(result.movie);
        mediaPath = converted->AviPath();
        mediaName = "stream.avi";
        break;
    }
    case MediaKind::Ps2Movie: {
        StreamExtractionResult result;
        {
            CEncodeSplash splash(this);
            PumpWhileBusy();
            result = ExtractPssVideoStream(path, PssStreamPath(folder, fileName));
        }
        if (!result.succeeded) {
            ReportStreamFailure(result.message);
            return false;
        }
        mediaPath = result.outputPath;
        mediaName = fileName + ".m2v";
        break;
    }
    case MediaKind::Other:
        break;
    }

    SetTitle(ScreenText(PlayerWindowTitle(mediaName)));
    const bool playable = m_player->SetMediaPath(mediaPath);
    // The previous conversion's folder goes once the player has let go of it.
    m_convertedMovie = std::move(converted);
    m_mediaPath = playable ? mediaPath : std::string();
    m_videoHeight = static_cast<int>(m_player->GetVideoHeight());
    m_videoWidth = static_cast<int>(m_player->GetVideoWidth());
    m_duration = m_player->GetDuration();
    m_positionSlider->SetRange(0, std::max(1, WholeSeconds(m_duration)));
    m_positionSlider->SetValue(0);
    ShowMembers();
    PumpMessages();
    if (!playable) {
        SetTitle(kCaption);
        ApplyButtons(PlayerStep::DialogStart);
        ShowMessageBox(this,
                       ScreenText("Code media01 - Cannot play " + mediaPath +
                                  ": GStreamer has no decoder for it, or it is not a media file. Install the "
                                  "gstreamer1.0-plugins-good, -bad and -libav packages, or choose another file."),
                       kCaption, wxOK | wxICON_WARNING);
        return false;
    }
    ApplyButtons(PlayerStep::Loaded);
    return true;
}

void CMediaPlayerDialog::OnButton(wxCommandEvent& event)
{
    if (m_busy)
        return;
    switch (event.GetId()) {
    case kPlayId:
        OnPlay();
        break;
    case kStopId:
        OnStop();
        break;
    case kPauseId:
        OnPause();
        break;
    case kSnapshotId:
        OnSnapshot();
        break;
    case wxID_OK:
        EndModal(wxID_OK);
        break;
    }
}

void CMediaPlayerDialog::OnPlay()
{
    // The volume the slider shows, which is full until it is moved.
    m_player->SetVolume(VolumeFromSlider(m_volumeSlider->GetValue()));
    m_player->Play();
    PumpMessages();
    ApplyButtons(PlayerStep::Playing);
}

void CMediaPlayerDialog::OnPause()
{
    PumpMessages();
    m_player->Pause();
    ApplyButtons(PlayerStep::Paused);
}

void CMediaPlayerDialog::OnStop()
{
    m_player->Stop();
    ApplyButtons(PlayerStep::Stopped);
    m_player->ResetDisplay();
    PumpMessages();
}

void CMediaPlayerDialog::OnPlaybackEnded()
{
    if (m_loopCheck->GetValue()) {
        // Stopping rewinds: a seek issued at the end of the stream can be
        // lost while the player still settles there.
        m_player->Stop();
        m_player->Play();
        return;
    }
    PumpMessages();
    ApplyButtons(PlayerStep::EndedWithoutLoop);
}

void CMediaPlayerDialog::OnPositionChanged(double seconds)
{
    m_positionSlider->SetValue(std::min(WholeSeconds(seconds), m_positionSlider->GetMax()));
    PumpMessages();
    m_positionEdit->ChangeValue(TimeText(seconds));
}

void CMediaPlayerDialog::OnAspectRatio(wxCommandEvent&)
{
    m_player->SetKeepAspectRatio(m_aspectCheck->GetValue());
    PumpMessages();
}

void CMediaPlayerDialog::OnSlider(wxCommandEvent& event)
{
    // Either slider sets the volume; the position slider does not seek, and
    // the next position report moves it back.
    PumpMessages();
    m_player->SetVolume(VolumeFromSlider(m_volumeSlider->GetValue()));
    PumpMessages();
    event.Skip();
}

void CMediaPlayerDialog::OnSnapshot()
{
    if (m_busy)
        return;
    BusyFlag busy(m_busy);
    PumpMessages();
    if (m_mediaPath.empty()) {
        ShowMessageBox(this, "There is no picture to save: open a media file first.", kCaption,
                       wxOK | wxICON_WARNING);
        return;
    }
    const std::string folder = SnapshotFolder(SnapshotBaseFolder());
    MakeDirectories(folder);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        ShowMessageBox(this, ScreenText("Cannot create the snapshot folder " + folder), kCaption,
                       wxOK | wxICON_WARNING);
        return;
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int format = std::max(0, m_formatList->GetSelection());
    const std::string extension(kSnapshotFormats[static_cast<std::size_t>(format)]);
    const std::string path = folder + SnapshotFileName(local, extension);
    ShowMembers();

    // At the very end of the media there is no frame left to decode.
    double seconds = m_player->GetPosition();
    if (m_duration > 0)
        seconds = std::min(seconds, std::max(0.0, m_duration - 0.1));
    const SnapshotResult result = WriteSnapshot(m_mediaPath, seconds, path, extension, [this] { PumpWhileBusy(); });
    if (!result.succeeded) {
        ShowMessageBox(this, ScreenText("Code snap01 - " + result.message), kCaption, wxOK | wxICON_WARNING);
        return;
    }
    m_lastSnapshot = path;
    ShowMessageBox(this, ScreenText("save " + path + " completed"), kCaption, wxOK | wxICON_INFORMATION);
}

void CMediaPlayerDialog::OnCloseWindow(wxCloseEvent& event)
{
    if (m_busy && event.CanVeto()) {
        event.Veto();
        return;
    }
    m_player->CloseMedia();
    PumpMessages();
    event.Skip();
}

void CMediaPlayerDialog::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PumpMessages();
    if (!m_topPicture.IsEmpty())
        m_topPicture.Draw(dc, 0, 0);
    else
        dc.GradientFillLinear(wxRect(0, 0, kClientWidth, kBottomPictureTop), wxColour(52, 60, 78),
                              wxColour(196, 202, 214), wxSOUTH);
    if (!m_bottomPicture.IsEmpty())
        m_bottomPicture.Draw(dc, 0, kBottomPictureTop);
    else
        dc.GradientFillLinear(wxRect(0, kBottomPictureTop, kClientWidth, kClientHeight - kBottomPictureTop),
                              wxColour(196, 202, 214), wxColour(150, 158, 176), wxSOUTH);
}
