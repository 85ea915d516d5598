// The main window's settings between runs, and the programs it starts.
#include "MainWindow.h"

#include "ControlIds.h"
#include "MessageBoxes.h"
#include "Profile.h"

#include "ScratchFolder.h"
#include "ShownMainWindow.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/menu.h>

namespace {

class MainWindowSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHook([this](const wxString& text, const wxString&, long style) {
            boxes.push_back(text.utf8_string());
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    }
    void TearDown() override
    {
        if (window)
            uitest::DestroyNow(window);
        SetMessageBoxHook(nullptr);
    }

    MainWindow* Open()
    {
        window = windowtest::OpenShownMainWindow(plugins, start, programs);
        return window;
    }

    void Restart()
    {
        window->CloseProgram();
        window = nullptr;
        uitest::Pump();
        Open();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
    }

    kit::ScratchFolder plugins, start, programs;
    MainWindow* window = nullptr;
    std::vector<std::string> boxes;
};

} // namespace

TEST(ProfileFile, RoundTripsEveryValue)
{
    kit::ScratchFolder dir;
    {
        Profile profile(dir.File("sub/profile.ini"));
        const ProfileValues fresh = profile.Read();
        EXPECT_EQ(fresh.skin, 0);
        EXPECT_EQ(fresh.style, 0);
        EXPECT_EQ(fresh.savePath, "");
        profile.Write({"/tmp/kelvorbg.bmp", 1, 7, 4, 10, "/games/dvd/"});
    }
    const ProfileValues read = Profile(dir.File("sub/profile.ini")).Read();
    EXPECT_EQ(read.background, "/tmp/kelvorbg.bmp");
    EXPECT_EQ(read.alwaysOnTop, 1);
    EXPECT_EQ(read.skin, 7);
    EXPECT_EQ(read.style, 4);
    EXPECT_EQ(read.color, 10);
    EXPECT_EQ(read.savePath, "/games/dvd/");
    EXPECT_NE(dir.Read("sub/profile.ini").find("Skin=7"), std::string::npos) << dir.Read("sub/profile.ini");
}

TEST_F(MainWindowSettings, AChosenSkinAndStyleAreKeptForTheNextStart)
{
    Open();
    Command(kCmdSkinJanuary + 2);
    Command(kCmdStyleIcy);
    Restart();
    EXPECT_EQ(window->Settings().skin, 3);
    EXPECT_EQ(window->Settings().style, 6);
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(kCmdSkinJanuary + 2));
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(kCmdStyleIcy));
    EXPECT_FALSE(window->GetMenuBar()->IsChecked(kCmdStyleXp));

    // The chosen month again: back to the date, nothing checked.
    Command(kCmdSkinJanuary + 2);
    EXPECT_EQ(window->Settings().skin, 0);
    EXPECT_FALSE(window->GetMenuBar()->IsChecked(kCmdSkinJanuary + 2));
    // The checked style again: style 2 with nothing checked.
    Command(kCmdStyleIcy);
    EXPECT_EQ(window->Settings().style, 2);
    EXPECT_FALSE(window->GetMenuBar()->IsChecked(kCmdStyleIcy));
}

TEST_F(MainWindowSettings, QuickLaunchListsAndStartsPrograms)
{
    const std::string marker = start.File("started.txt");
    const std::string script = programs.Write("b-tool", "#!/bin/sh\necho started > '" + marker + "'\n");
    ::chmod(script.c_str(), 0755);
    programs.Write("not-a-program.txt", "text");
    Open();
    ASSERT_EQ(window->QuickLaunchPrograms().size(), 1u);
    EXPECT_EQ(window->QuickLaunchPrograms()[0].title, "[000001] b-tool");

    window->StartQuickLaunch(1);
    EXPECT_TRUE(start.Exists("started.txt")) << "the program ran to its end while the window waited";

    window->StartQuickLaunch(5);
    EXPECT_EQ(boxes.back(), "No Programs File has been selected!");
    EXPECT_EQ(window->PaneText(StatusPane::OpenCheck), "0");
}

TEST_F(MainWindowSettings, AbortAsksFirst)
{
    Open();
    Command(kCmdAbort);
    EXPECT_EQ(boxes.back(), "Are you sure you want to Terminate ? ");
}
