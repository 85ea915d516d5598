// The player dialog in-process under Xvfb, on movies made in the test: a PSP
// movie goes through mencoder, a PS2 movie through the stream extractor, and
// both play in GStreamer.
#include "MediaPlayerDialog.h"

#include "MessageBoxes.h"
#include "MoviePlayer.h"
#include "OutsideTools.h"
#include "ProgramStreamBuilder.h"
#include "ScratchFolder.h"
#include "UiTestSupport.h"
#include "VideoSinkAspect.h"

#include "LayoutCheck.h"

#include <gtest/gtest.h>
#include <wx/regex.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using moviefixture::HasProgram;

// GStreamer's plug-ins the movies need: AVI and MPEG parsing, libav decoders.
bool HasGStreamerPlugins()
{
    const std::filesystem::path folder = "/usr/lib/x86_64-linux-gnu/gstreamer-1.0";
    for (const char* plugin : {"libgstavi.so", "libgstlibav.so", "libgstvideoparsersbad.so"})
        if (!std::filesystem::exists(folder / plugin))
            return false;
    return true;
}

// A 3-second MPEG-2 test pattern.
std::string EncodeClip(const kit::ScratchFolder& folder)
{
    const std::string path = folder.File("clip.m2v");
    const bool made = moviefixture::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=320x240:rate=25:duration=3", "-c:v", "mpeg2video", "-q:v",
                                         "4", "-f", "mpeg2video", path},
                                        folder.Path());
    return made ? kit::ReadFile(path) : std::string();
}

// A movie that arrives late, as from a machine too busy to preroll at once:
// a named pipe that is empty until delay has passed. The feeder holds the
// pipe open from the start (read and write, as Linux allows), so GStreamer's
// reader, which opens it several times, never waits in open, only in read.
class SlowMovieFeeder {
public:
    SlowMovieFeeder(std::string path, std::string bytes, std::chrono::milliseconds delay)
    {
        if (::mkfifo(path.c_str(), 0600) != 0)
            return;
        m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (m_fd >= 0)
            m_writer = std::thread([this, bytes = std::move(bytes), delay] { Feed(bytes, delay); });
    }
    ~SlowMovieFeeder()
    {
        m_stop = true;
        if (m_writer.joinable())
            m_writer.join();
    }
    SlowMovieFeeder(const SlowMovieFeeder&) = delete;
    SlowMovieFeeder& operator=(const SlowMovieFeeder&) = delete;

    bool Made() const { return m_fd >= 0; }

private:
    // Writes as the reader takes the bytes, until the feeder goes (the
    // player may never read it all). Closing ends the reader's stream.
    void Feed(const std::string& bytes, std::chrono::milliseconds delay) const
    {
        std::this_thread::sleep_for(delay);
        for (std::size_t done = 0; done < bytes.size() && !m_stop;) {
            const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written > 0) {
                done += static_cast<std::size_t>(written);
                continue;
            }
            pollfd writable{m_fd, POLLOUT, 0};
            ::poll(&writable, 1, 100);
        }
        ::close(m_fd);
    }

    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    std::thread m_writer;
};

class MediaPlayerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasProgram("ffmpeg") || !HasProgram("mencoder"))
            GTEST_SKIP() << "ffmpeg and mencoder are needed (Debian packages ffmpeg, mencoder)";
        if (!HasGStreamerPlugins())
            GTEST_SKIP() << "GStreamer plug-ins missing (gstreamer1.0-plugins-good, -bad, gstreamer1.0-libav)";
        m_clip = EncodeClip(m_folder);
        ASSERT_FALSE(m_clip.empty());
        SetMessageBoxHook([this](const wxString& text, const wxString&, long style) {
            m_boxes.push_back({std::string(text.utf8_str()), style});
            return wxOK;
        });
        OpenDialog();
    }

    void TearDown() override
    {
        SetMessageBoxHook({});
        CloseDialog();
    }

    void OpenDialog()
    {
        MediaPlayerOptions options;
        options.picturesFolder = m_folder.Path();
        m_dialog = new CMediaPlayerDialog(nullptr, options);
        m_dialog->Show();
        ASSERT_TRUE(uitest::PumpUntil([this] { return m_dialog->IsShownOnScreen(); }));
    }

    void CloseDialog()
    {
        if (m_dialog)
            uitest::DestroyNow(m_dialog);
        m_dialog = nullptr;
    }

    std::string LastBox() const { return m_boxes.empty() ? std::string() : m_boxes.back().text; }

    template <class T> T* Control(int id) const { return dynamic_cast<T*>(m_dialog->FindWindow(id)); }

    bool WaitForPosition(double from, double to, int ms = 4000) const
    {
        return uitest::PumpUntil(
            [&] {
                const double at = m_dialog->GetPlayer().GetPosition();
                return at >= from && at <= to;
            },
            ms);
    }

    struct Box {
        std::string text;
        long style;
    };

    kit::ScratchFolder m_folder;
    std::string m_clip;
    std::vector<Box> m_boxes;
    CMediaPlayerDialog* m_dialog = nullptr;
};

TEST_F(MediaPlayerDialogTest, APspMovieIsConvertedPlayedPausedSoughtAndSnapped)
{
    const std::string movie = m_folder.Write("intro.pmf", moviefixture::PmfFile(moviefixture::PacksAround(m_clip)));
    const std::string oldAvi = m_folder.Write("stream.avi", "the user's own file");

    // A second open while the first converts is refused.
    bool secondOpened = true;
    wxTheApp->CallAfter([&] { secondOpened = m_dialog->OpenMedia(movie); });
    ASSERT_TRUE(m_dialog->OpenMedia(movie)) << (m_boxes.empty() ? "" : m_boxes.back().text);
    EXPECT_FALSE(secondOpened);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_dialog->GetTitle(), "PSP Media Player - stream.avi");
    EXPECT_NEAR(m_dialog->GetDuration(), 3.0, 0.25);
    EXPECT_EQ(m_dialog->GetVideoHeight(), 240);
    EXPECT_GT(m_dialog->GetVideoWidth(), 0);
    EXPECT_EQ(Control<wxTextCtrl>(CMediaPlayerDialog::kHeightEditId)->GetValue(), "240");
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Loaded));
    EXPECT_EQ(m_folder.Read("stream.avi"), "the user's own file");
    EXPECT_TRUE(Control<wxChoice>(CMediaPlayerDialog::kCodecListId)->IsEnabled());

    m_dialog->OnPlay();
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Playing));
    ASSERT_TRUE(WaitForPosition(0.4, 2.9));
    // The position reports reach the edit.
    ASSERT_TRUE(uitest::PumpUntil(
        [&] { return Control<wxTextCtrl>(CMediaPlayerDialog::kPositionEditId)->GetValue().Contains("."); }));
    // Position and length side by side in one format, and every text of the window fits.
    for (int edit : {CMediaPlayerDialog::kPositionEditId, CMediaPlayerDialog::kDurationEditId}) {
        const wxString value = Control<wxTextCtrl>(edit)->GetValue();
        EXPECT_TRUE(wxRegEx("^[0-9]+\\.[0-9]{3}$").Matches(value)) << value;
    }
    EXPECT_EQ(uitest::LayoutFaults(m_dialog), std::vector<std::string>{});

    m_dialog->OnPause();
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Paused));
    uitest::Pump(300);
    const double pausedAt = m_dialog->GetPlayer().GetPosition();
    uitest::Pump(400);
    EXPECT_NEAR(m_dialog->GetPlayer().GetPosition(), pausedAt, 0.05);

    ASSERT_TRUE(m_dialog->GetPlayer().GetControl()->Seek(2000) >= 0);
    ASSERT_TRUE(WaitForPosition(1.9, 2.1));
    uitest::Pump(300);
    const wxImage kept = uitest::Screenshot(m_dialog);
    uitest::KeepForViewing(kept, "media-player-paused");

    // Without aspect keeping the picture fills the video area.
    auto* aspect = Control<wxCheckBox>(CMediaPlayerDialog::kAspectId);
    aspect->SetValue(false);
    wxCommandEvent toggled(wxEVT_CHECKBOX, CMediaPlayerDialog::kAspectId);
    toggled.SetEventObject(aspect);
    aspect->GetEventHandler()->ProcessEvent(toggled);
    uitest::Pump(400);

    const wxRect area = m_dialog->GetPlayer().GetControl()->GetRect();
    const wxImage stretched = uitest::Screenshot(m_dialog).GetSubImage(area);
    EXPECT_FALSE(uitest::SamePixels(stretched, kept.GetSubImage(area)));
    uitest::KeepForViewing(stretched, "media-player-stretched");

    m_dialog->OnSnapshot();
    const std::string shot = m_dialog->GetLastSnapshot();
    ASSERT_FALSE(shot.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text);
    EXPECT_EQ(shot.rfind(m_folder.File("Kelvo/Image-"), 0), 0u) << shot;
    EXPECT_EQ(shot.substr(shot.size() - 4), ".jpg");
    EXPECT_EQ(kit::ReadFile(shot).substr(0, 2), "\xFF\xD8");
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().text, "save " + shot + " completed");
    EXPECT_TRUE(m_boxes.back().style & wxICON_INFORMATION);

    m_dialog->OnStop();
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Stopped));
    EXPECT_EQ(m_folder.Read("stream.avi"), "the user's own file");
}

TEST_F(MediaPlayerDialogTest, TheEndReplaysWithLoopAndStopsWithout)
{
    const std::string movie = m_folder.Write("intro.pss", moviefixture::PssFile(moviefixture::PacksAround(m_clip)));
    ASSERT_TRUE(m_dialog->OpenMedia(movie)) << (m_boxes.empty() ? "" : m_boxes.back().text);
    EXPECT_EQ(m_dialog->GetTitle(), "PSP Media Player - intro.pss.m2v");
    EXPECT_EQ(m_folder.Read("intro.pss.m2v"), m_clip);
    EXPECT_GT(CountWatchedVideoSinks(), 0);

    auto* loop = Control<wxCheckBox>(CMediaPlayerDialog::kLoopId);
    ASSERT_TRUE(loop->GetValue());
    int ends = 0;
    m_dialog->GetPlayer().onPlaybackEnded = [&] {
        ++ends;
        m_dialog->OnPlaybackEnded();
    };
    m_dialog->OnPlay();
    // Generous waits: on a loaded machine the pipeline restarts slowly.
    ASSERT_TRUE(uitest::PumpUntil([&] { return ends == 1; }, 15000));
    // Playing again from the start.
    ASSERT_TRUE(WaitForPosition(0.2, 2.5, 10000)) << "at " << m_dialog->GetPlayer().GetPosition();
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Playing));

    loop->SetValue(false);
    ASSERT_TRUE(uitest::PumpUntil([&] { return ends == 2; }, 15000));
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::EndedWithoutLoop));
}

TEST_F(MediaPlayerDialogTest, AFailedExtractionShowsTheErrorAndKeepsTheWindow)
{
    const std::string movie = m_folder.Write("BAD.PMF", std::string(4096, 'x'));
    EXPECT_FALSE(m_dialog->OpenMedia(movie));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Code pmf01b - invalid file header " + movie);
    EXPECT_TRUE(m_boxes[0].style & wxICON_WARNING);
    EXPECT_EQ(m_dialog->GetTitle(), "PSP Media Player");
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::DialogStart));
    EXPECT_TRUE(Control<wxChoice>(CMediaPlayerDialog::kCodecListId)->IsEnabled());

    // A file GStreamer cannot play is said so, not offered for playing.
    const std::string text = m_folder.Write("notes.avi", "plain text, not a movie");
    EXPECT_FALSE(m_dialog->OpenMedia(text));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text.rfind("Code media01 - Cannot play " + text, 0), 0u) << m_boxes[1].text;
    EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::DialogStart));

    // No media, no snapshot.
    m_dialog->OnSnapshot();
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_TRUE(m_dialog->GetLastSnapshot().empty());
}

// The first open after start-up waits for GStreamer's answer however long
// the pipeline takes; a slowly arriving movie stands for a busy machine.
TEST_F(MediaPlayerDialogTest, AMovieOpenedRightAfterStartUpPlays)
{
    const std::string movie = m_folder.Write("clip.m2v", m_clip);
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start > 0) {
            CloseDialog();
            OpenDialog();
        }
        const bool slow = start % 2 == 0;
        const std::string path = slow ? m_folder.File("late" + std::to_string(start) + ".m2v") : movie;
        std::optional<SlowMovieFeeder> feeder;
        if (slow) {
            feeder.emplace(path, m_clip, std::chrono::milliseconds(3000));
            ASSERT_TRUE(feeder->Made());
        }
        ASSERT_TRUE(m_dialog->OpenMedia(path)) << LastBox();
        EXPECT_TRUE(m_boxes.empty()) << LastBox();
        EXPECT_EQ(m_dialog->GetVideoHeight(), 240);
        EXPECT_EQ(m_dialog->GetButtonStates(), ButtonsAfter(PlayerStep::Loaded));
        if (!slow)
            continue;
        // A second movie in the same window, opened while the first plays.
        m_dialog->OnPlay();
        ASSERT_TRUE(WaitForPosition(0.2, 2.9, 10000));
        ASSERT_TRUE(m_dialog->OpenMedia(movie)) << LastBox();
        EXPECT_TRUE(m_boxes.empty()) << LastBox();
        EXPECT_EQ(m_dialog->GetTitle(), "PSP Media Player - clip.m2v");
    }
}

TEST(MediaPlayerDialogRunTest, ExitEndsTheModalRun)
{
    CMediaPlayerDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "PSP Media Player");
    EXPECT_EQ(dialog.GetButtonStates(), ButtonsAfter(PlayerStep::DialogStart));
    EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.FindWindow(CMediaPlayerDialog::kCodecListId))->GetStringSelection(),
              "msmpeg4v2");
    EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.FindWindow(CMediaPlayerDialog::kFormatListId))->GetStringSelection(),
              "jpg");
    wxTheApp->CallAfter([&dialog] {
        uitest::PumpUntil([&dialog] { return dialog.IsShownOnScreen(); });
        wxCommandEvent exit(wxEVT_BUTTON, wxID_OK);
        exit.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(exit);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

} // namespace
