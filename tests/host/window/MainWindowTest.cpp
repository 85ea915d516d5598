// The main window in-process: listing and choosing plug-ins, opening a file,
// the four step buttons, failures, closing.
#include "MainWindow.h"

#include "CompressionToolsDialog.h"
#include "ControlIds.h"
#include "DisplayText.h"
#include "LogListBox.h"
#include "MediaPlayerDialog.h"
#include "MessageBoxes.h"
#include "PluginModuleFile.h"
#include "PursuitPakFixture.h"
#include "RelinkerDialog.h"
#include "../Latin1NamePlugin.h"

#include "FixtureBytes.h"
#include "LayoutCheck.h"

#include "PluginUnderTest.h"
#include "ScratchFolder.h"
#include "ShownMainWindow.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/mstream.h>
#include <wx/combobox.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

namespace {

// One message box as the hook recorded it: its text as UTF-8, and the raw style flags, so a test
// can look for an icon bit.
struct Box {
    std::string text;
    long style;
};

class MainWindowTest : public ::testing::Test {
protected:
    // The plug-ins are copied and the hook set here, but the window is not opened: each test calls
    // Open() itself, after adding whatever files the window must find.
    void SetUp() override
    {
        for (const char* plugin : {"pursuit-pak", "area51-dfs"})
            Copy(kit::PluginPath(plugin), std::string(plugin) + ".kvx");
        // The hook answers in place of a user, and boxes keeps the texts in the order they came.
        SetMessageBoxHook([this](const wxString& text, const wxString&, long style) {
            boxes.push_back({text.utf8_string(), style});
            // Either the Yes or the No bit makes the answer Yes, so questions are always agreed
            // to; everything else gets OK.
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    }

    void TearDown() override
    {
        // The window goes before the hook, because the hook writes into this fixture and a box
        // raised during destruction must still find it. A test that closed the window itself has
        // set the pointer to null.
        if (window)
            uitest::DestroyNow(window);
        SetMessageBoxHook(nullptr);
    }

    void Copy(const std::string& from, const std::string& as)
    {
        const std::string path = plugins.Write(as, kit::ReadFile(from));
        ::chmod(path.c_str(), 0644);
    }

    // Call it once per test: the fixture keeps a single pointer, and TearDown destroys only the
    // window held there.
    MainWindow* Open()
    {
        window = windowtest::OpenShownMainWindow(plugins, start, programs);
        return window;
    }

    // Sends the click straight to the button's handlers, so they have run when this returns. The
    // fatal checks leave only this function, not the calling test, which goes on after a failed
    // press.
    void Press(int id)
    {
        wxWindow* button = window->FindWindow(id);
        ASSERT_NE(button, nullptr);
        // A synthetic event would reach the handler of a disabled button too, so the enabled state
        // has to be checked first.
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // Compares whole texts, not parts, and looks through all the recorded boxes since the last
    // clear.
    bool Boxed(const std::string& text) const
    {
        for (const Box& box : boxes)
            if (box.text == text)
                return true;
        return false;
    }

    // A completion notice: its text, and the note that no sound was chosen.
    bool Completed(const std::string& text) const
    {
        // Because Boxed matches exactly, this fails if a sound did play; a test that chooses a
        // sound looks for the bare text instead.
        return Boxed(text + "\n[An Error Occured Attempting to play sound or No Sound Selected]");
    }

    // Pixels of the window's panel that differ from the chosen plug-in's
    // banner, where the banner lies: 96 pixels down, below the two lists.
    int PixelsUnlikeTheBanner(const std::string& modulePath, int& rowsCompared)
    {
        // The expected picture is read from the module file itself, not from the window. If it
        // cannot be read or decoded the result is -1 and rowsCompared is left as the caller set
        // it.
        PluginModuleFile module;
        std::string error;
        wxImage banner;
        if (!ReadPluginModuleFile(modulePath, module, error) || module.banner.empty())
            return -1;
        wxMemoryInputStream bytes(module.banner.data(), module.banner.size());
        if (!banner.LoadFile(bytes, wxBITMAP_TYPE_BMP))
            return -1;
        constexpr int kBannerTop = 96;
        // GTK draws the lists taller than their place; they cover the banner's first rows.
        int top = kBannerTop;
        // GetBottom is the last row inside the list, so one more is the first row below it: a list
        // ending at row 105 moves the start from 96 to 106.
        for (int id : {kIdPluginList, kIdSoundList})
            top = std::max(top, window->FindWindow(id)->GetRect().GetBottom() + 1);
        // The shot is of the log list's parent, the panel whose coordinates the rows and columns
        // below are counted in.
        const wxImage panel = uitest::Screenshot(window->FindWindow(kIdLogList)->GetParent());
        // Both limits are cut to what the panel shows, since reading a pixel outside either image
        // is not allowed. A banner 60 rows high would end at row 156.
        const int bottom = std::min(kBannerTop + banner.GetHeight(), panel.GetHeight());
        const int width = std::min(banner.GetWidth(), panel.GetWidth());
        // This can be zero or negative when the lists cover the whole banner. The loop then
        // compares nothing and the result is 0, so a caller must check the row count as well.
        rowsCompared = bottom - top;
        int unlike = 0;
        // Panel row 96 is banner row 0, so a start at 106 begins with banner row 10.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                if (uitest::PixelAt(panel, x, y) != uitest::PixelAt(banner, x, y - kBannerTop))
                    ++unlike;
        return unlike;
    }

    // Pixels of the log list in the text colour of its lines.
    int LogTextPixels()
    {
        // Only exact matches count; the blended pixels at the edges of smoothed letters are left
        // out, so the number is lower than the area the text covers.
        const wxImage log = uitest::Screenshot(window->LogList());
        int count = 0;
        for (int y = 0; y < log.GetHeight(); ++y)
            for (int x = 0; x < log.GetWidth(); ++x)
                if (uitest::PixelAt(log, x, y) == wxColour(0xFA, 0xFA, 0xFA))
                    ++count;
        return count;
    }

    // Each test gets its own folders, and as members they outlive TearDown, so the window is gone
    // before they are.
    kit::ScratchFolder plugins, start, files, programs;
    // Null until Open(), and again once a test has closed the window itself.
    MainWindow* window = nullptr;
    std::vector<Box> boxes;
};

} // namespace

TEST_F(MainWindowTest, ListsThePluginsAndChoosingOneSetsTitleAndButtons)
{
    Open();
    EXPECT_EQ(window->GetTitle(), "Kelvo v2.0");
    EXPECT_EQ(window->PaneText(StatusPane::Plugins), "Plugins: 2");
    // This text stands in the list while no plug-in is chosen; the refusal test expects it back
    // after a failed choice.
    EXPECT_EQ(window->PluginListText(), "@No Data Type Selected");
    EXPECT_FALSE(window->BigButtonEnabled());

    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    EXPECT_EQ(window->GetTitle(), "Kelvo v2.0 - pursuit-pak.kvx [No Header]");
    EXPECT_TRUE(window->BigButtonEnabled());
    EXPECT_FALSE(window->TableButtonEnabled());
    // Choosing a plug-in is not enough for the steps: they open up only when a file has been given
    // too.
    EXPECT_FALSE(window->StepButtonsEnabled());
    EXPECT_EQ(window->PaneText(StatusPane::OpenCheck), "1");

    // Choosing again without a reset shows that the table button follows the plug-in now chosen,
    // as it was disabled for the first one.
    ASSERT_TRUE(window->ChoosePluginByText("PS2 Area51 *.DFS | *.000"));
    EXPECT_TRUE(window->TableButtonEnabled());
}

TEST_F(MainWindowTest, TheFourStepButtonsRebuildAnArchive)
{
    // The size 0x2001 agrees with the list expected below: the last entry starts at 0x2000 and is
    // one byte long.
    files.Write("GAME.PAK", fixture::MakePak(fixture::SamplePakEntries(), 0x2001));
    Open();
    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    window->UseBigFile(files.File("GAME.PAK"));
    ASSERT_TRUE(window->StepButtonsEnabled());
    // The order matters: the extracting steps come first, so the rebuilding steps have a list and
    // files to work from.
    for (int id : {kIdExtractLba, kIdExtractFile, kIdRebuildFile, kIdRebuildLba})
        Press(id);

    EXPECT_TRUE(Completed("Extracting LBA done"));
    EXPECT_TRUE(Completed("Rebuilding LBA done !"));
    // The three literals join into one text with a CRLF after each line. The first two columns are
    // an entry's offset and size in hex, and the third rises by 0x10 per entry. The name with %s
    // must come through unchanged, not be taken as a format.
    EXPECT_EQ(files.Read("GAME.PAK-LBA.TXT"), "00000800|00000010|0000008C|data\\first_file.bin\r\n"
                                             "00001000|00000900|0000009C|second%s.txt\r\n"
                                             "00002000|00000001|000000AC|sub\\deeper\\third.dat\r\n");
    EXPECT_EQ(files.Read("GAME.PAK-relink-LBA.TXT"), files.Read("GAME.PAK-LBA.TXT"));
    const std::string rebuilt = files.Read("NEW-GAME.PAK"), original = files.Read("GAME.PAK");
    // 0x810 is the first entry's offset 0x800 plus its size 0x10. Comparing inside EXPECT_TRUE
    // keeps a mismatch from printing the binary data.
    EXPECT_TRUE(rebuilt.substr(0, 0x810) == original.substr(0, 0x810)) << "head and first entry";
    EXPECT_TRUE(rebuilt.substr(0x1000, 0x900) == original.substr(0x1000, 0x900)) << "second entry";
    // No file of this name may be left beside the archive after the run.
    EXPECT_FALSE(files.Exists("GAME.PAK.tqx"));
    EXPECT_TRUE(window->StepButtonsEnabled());

    // Refresh marks the window for painting and Update paints it at once; the pump then gives the
    // desktop time to show the result before the shot is taken.
    window->Refresh();
    window->Update();
    uitest::Pump(300);
    const wxImage shot = uitest::Screenshot(window);
    uitest::KeepForViewing(shot, "main-window-after-a-run");
    EXPECT_GT(uitest::DistinctColours(shot), 20) << "every control is drawn";
    int rows = 0;
    EXPECT_EQ(PixelsUnlikeTheBanner(plugins.File("pursuit-pak.kvx"), rows), 0) << "the plug-in's banner is shown";
    // Zero differing pixels prove something only if enough rows were compared.
    EXPECT_GE(rows, 10) << "the banner is hidden under the lists";
    EXPECT_GT(LogTextPixels(), 200) << "the log's lines are drawn in their colour";
}

TEST_F(MainWindowTest, APluginWhoseDisplayTextIsNotUtf8CanBeChosen)
{
    Copy(std::string(KELVO_TEST_PLUGIN_DIR) + "/" + kLatin1PluginFile, "latin.kvx");
    Open();
    // The two plug-ins from SetUp and this one.
    EXPECT_EQ(window->PaneText(StatusPane::Plugins), "Plugins: 3");
    const wxString shown = ToDisplayText(kLatin1PluginName);
    // C3 A9 is the UTF-8 form of one accented letter, so the conversion must yield that single
    // character and neither drop it nor empty the text.
    ASSERT_EQ(shown, wxString::FromUTF8("PS2 Caf\xC3\xA9 *.LAT"));
    ASSERT_TRUE(window->ChoosePluginByText(shown));
    EXPECT_EQ(window->GetTitle(), "Kelvo v2.0 - latin.kvx [No Header]");
    EXPECT_EQ(window->PluginListText(), shown);
    EXPECT_TRUE(window->BigButtonEnabled());
    EXPECT_FALSE(window->TableButtonEnabled());
}

TEST_F(MainWindowTest, AModuleUnderAnotherNameIsRefused)
{
    Copy(std::string(KELVO_TEST_PLUGIN_DIR) + "/other-module-name.kvx", "other.kvx");
    Open();
    EXPECT_EQ(window->PaneText(StatusPane::Plugins), "Plugins: 2") << "listed, but not counted";
    // Its display text is pursuit-pak's, which the first module already shows; choose it by its record.
    plugins.Write("pursuit-pak.kvx", "");
    ::unlink(plugins.File("pursuit-pak.kvx").c_str());
    // The reload comes after the first module is deleted, so the shared display text can now lead
    // only to other.kvx.
    window->ReloadPlugins();
    // The choice must report failure, and the checks after it show that the list and the big
    // button are back in their unchosen state.
    ASSERT_FALSE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    std::string refusal = plugins.File("other.kvx");
    // The box is expected to hold the error text followed directly by the module's full path.
    refusal.insert(0, "Code 0013 - Error The data is invalid. ");
    EXPECT_TRUE(Boxed(refusal));
    EXPECT_EQ(window->PluginListText(), "@No Data Type Selected");
    EXPECT_FALSE(window->BigButtonEnabled());
}

TEST_F(MainWindowTest, AFailingExtractLbaIsShownLoggedAndLocksTheSteps)
{
    Open();
    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    // This file is never written. The window still takes the path and enables the steps, so the
    // error comes from the step itself.
    window->UseBigFile(files.File("MISSING.PAK"));
    Press(kIdExtractLba);
    const std::string message = "Code 101 - Error Opening " + files.File("MISSING.PAK");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, message);
    EXPECT_TRUE(boxes.back().style & wxICON_WARNING);
    // Find gives -1 when the text is absent. The message must be in the text log and also be the
    // last line of the visible list.
    EXPECT_NE(window->LogText().GetText().Find(message.c_str()), -1);
    EXPECT_EQ(window->LogList()->GetText(window->LogList()->GetCount() - 1), message.c_str());
    // The steps lock after a failure, but the big button stays usable, so another file can be
    // chosen.
    EXPECT_FALSE(window->StepButtonsEnabled());
    EXPECT_TRUE(window->BigButtonEnabled());
}

TEST_F(MainWindowTest, ClosingAppendsTheLogToTheLogFolder)
{
    Open();
    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    window->UseBigFile(files.File("MISSING.PAK"));
    Press(kIdExtractLba);
    window->CloseProgram();
    // Closing ends the window's life, so the pointer is cleared to keep TearDown from destroying
    // it a second time.
    window = nullptr;
    // Lets the pending close and deletion finish before the log is read.
    uitest::Pump();
    // This is the log folder that OpenShownMainWindow sets, seen from the start folder.
    const std::string log = start.Read("data/kelvo/Kelvo_tool_log.txt");
    EXPECT_NE(log.find("Date: ["), std::string::npos);
    EXPECT_NE(log.find("[1. Extract LBA]"), std::string::npos);
    EXPECT_NE(log.find("Code 101 - Error Opening"), std::string::npos);
}

TEST_F(MainWindowTest, TheChosenSoundPlaysWithTheCompletionNotice)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A short mono 16-bit sound.
    kit::FixtureBytes wave;
    // The RIFF size counts what follows its first 8 bytes: 4 for WAVE, 24 for the format chunk, 8
    // for the data header and 1600 of samples, which is 1636. At 8000 samples of 2 bytes a second,
    // 1600 bytes last a tenth of a second.
    wave.Raw("RIFF").U32LE(36 + 1600).Raw("WAVE").Raw("fmt ").U32LE(16).U16LE(1).U16LE(1).U32LE(8000)
        .U32LE(16000).U16LE(2).U16LE(16).Raw("data").U32LE(1600).Zeros(1600);
    // The sound lies in the plug-in folder and is written before the window opens.
    plugins.Write("done.wav", wave.Bytes());
    files.Write("GAME.PAK", fixture::MakePak(fixture::SamplePakEntries(), 0x2001));
    Open();
    ASSERT_TRUE(window->ChooseSound("done.wav"));
    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    window->UseBigFile(files.File("GAME.PAK"));
    Press(kIdExtractLba);
    // The text must match exactly, so this passes only when the note about a missing sound is not
    // attached.
    EXPECT_TRUE(Boxed("Extracting LBA done"));
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(MainWindowTest, TheToolsMenuOpensEachToolDialog)
{
    Open();
    // The command goes to the window as its menu would send it. ProcessEvent returns only after
    // the dialog is dismissed, which the expectation does with wxID_OK.
    const auto choose = [this](int command) {
        wxCommandEvent menu(wxEVT_MENU, command);
        window->GetEventHandler()->ProcessEvent(menu);
    };
    wxTEST_DIALOG(choose(kCmdRelinker), wxExpectDismissableModal<kelvo::relinker::RelinkerDialog>(wxID_OK));
    wxTEST_DIALOG(choose(kCmdZlibTools), wxExpectDismissableModal<CompressionToolsDialog>(wxID_OK));
    wxTEST_DIALOG(choose(kCmdMediaPlayer), wxExpectDismissableModal<CMediaPlayerDialog>(wxID_OK));
}

TEST_F(MainWindowTest, ArrowKeysMoveThroughThePluginListAndTheFocusStaysThere)
{
    Open();
    auto* list = dynamic_cast<wxComboBox*>(window->FindWindow(kIdPluginList));
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    // Focus can arrive some time after SetFocus, and a key sent before that would go elsewhere.
    ASSERT_TRUE(uitest::PumpUntil([list] { return wxWindow::FindFocus() == list; }));
    wxUIActionSimulator keys;
    // Each arrow chooses the next or previous plug-in, one item at a time.
    const struct {
        int key;
        // The selection expected after the key. The three presses depend on each other: 1, then 2,
        // then back to 1.
        int item;
        const char* title;
    } presses[] = {
        {WXK_DOWN, 1, "Kelvo v2.0 - area51-dfs.kvx ["},
        {WXK_DOWN, 2, "Kelvo v2.0 - pursuit-pak.kvx ["},
        {WXK_UP, 1, "Kelvo v2.0 - area51-dfs.kvx ["},
    };
    for (const auto& press : presses) {
        keys.Char(press.key);
        EXPECT_TRUE(uitest::PumpUntil([&] { return list->GetSelection() == press.item; })) << press.item;
        // The wait lets late events settle, and the second look catches a key that moved two items
        // or a focus that left after the choice.
        uitest::Pump(100);
        EXPECT_EQ(list->GetSelection(), press.item);
        EXPECT_EQ(wxWindow::FindFocus(), list) << "after the key to item " << press.item;
        // The titles stop at the bracket, so the header note after it is not compared here.
        EXPECT_TRUE(window->GetTitle().StartsWith(press.title)) << window->GetTitle();
    }
}

TEST_F(MainWindowTest, TheStepButtonsArePressedFromTheKeyboard)
{
    files.Write("GAME.PAK", fixture::MakePak(fixture::SamplePakEntries(), 0x2001));
    Open();
    ASSERT_TRUE(window->ChoosePluginByText("psp Pursuit Force 4 *.PAK"));
    window->UseBigFile(files.File("GAME.PAK"));
    // Gives the walk with Tab a known starting point.
    window->FindWindow(kIdPluginList)->SetFocus();
    wxUIActionSimulator keys;
    // Tab walks the controls as the desktop does; Space or Enter presses the button reached.
    const struct {
        int id;
        int key;
    } steps[] = {{kIdExtractLba, ' '}, {kIdExtractFile, WXK_RETURN}, {kIdRebuildFile, ' '}, {kIdRebuildLba, WXK_RETURN}};
    for (const auto& step : steps) {
        // At most 30 tabs, so a button that cannot be reached fails the test instead of looping
        // forever. If the button already has the focus, no Tab is sent.
        for (int tabs = 0; tabs < 30 && wxWindow::FindFocus() != window->FindWindow(step.id); ++tabs) {
            keys.Char(WXK_TAB);
            uitest::Pump(30);
        }
        ASSERT_EQ(wxWindow::FindFocus(), window->FindWindow(step.id)) << "Tab reaches step " << step.id;
        keys.Char(step.key);
        // A recorded box is the sign that the step has ended, whether it worked or not; the files
        // checked after the loop show that it worked.
        ASSERT_TRUE(uitest::PumpUntil([&] { return !boxes.empty(); }, 5000)) << step.id;
        uitest::Pump(50);
        // Without this the next step's wait would be satisfied by the old box.
        boxes.clear();
    }
    EXPECT_TRUE(files.Exists("NEW-GAME.PAK"));
    EXPECT_EQ(files.Read("GAME.PAK-relink-LBA.TXT"), files.Read("GAME.PAK-LBA.TXT"));
    // The panes hold the run's last texts: each must fit, and nothing overlaps.
    EXPECT_EQ(uitest::LayoutFaults(window), std::vector<std::string>{});
}

TEST_F(MainWindowTest, AHelpOrLinkCommandThatOpensNothingSaysSo)
{
    Open();
    // Copied into a string because setenv may invalidate the pointer that getenv returned; the
    // copy is needed to restore PATH at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // A desktop whose opener finds no viewer or browser (xdg-open exits 3), and one without an opener.
    kit::ScratchFolder refusing, empty;
    // The script names its shell by full path, so it still runs when PATH holds nothing but this
    // folder.
    refusing.Write("xdg-open", "#!/bin/sh\nexit 3\n");
    ::chmod(refusing.File("xdg-open").c_str(), 0755);
    // PATH is replaced, not extended, so the desktop's real opener cannot be found in either
    // round.
    for (const kit::ScratchFolder* bin : {&refusing, &empty}) {
        ::setenv("PATH", bin->Path().c_str(), 1);
        const std::string page = start.Path() + "Kelvo.html";
        // Help is given as a plain path, while the other two need a file URL because they carry a
        // fragment.
        const std::pair<int, std::string> commands[] = {
            {kCmdHelp, page}, {kCmdTutorial, "file://" + page + "#tutorial"}, {kCmdMorePlugins, "file://" + page + "#plugins"}};
        for (const auto& [command, target] : commands) {
            boxes.clear();
            wxCommandEvent menu(wxEVT_MENU, command);
            window->GetEventHandler()->ProcessEvent(menu);
            // The failure may be reported some time after the command returns, so the test waits
            // up to three seconds.
            EXPECT_TRUE(uitest::PumpUntil([this] { return !boxes.empty(); }, 3000)) << command;
            ASSERT_EQ(boxes.size(), 1u) << command;
            // rfind from position 0 tests for a prefix, which leaves the reason after it free to
            // differ between the two folders.
            EXPECT_EQ(boxes[0].text.rfind("Code 0900 - Nothing could open " + target + ". ", 0), 0u) << boxes[0].text;
            EXPECT_TRUE(boxes[0].style & wxICON_WARNING);
        }
    }
    ::setenv("PATH", path.c_str(), 1);
}
