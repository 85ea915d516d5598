#include "AboutDialog.h"
#include "LayoutCheck.h"
#include "TestResources.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <functional>

namespace {

// Runs the box modally; act runs once it is on the screen.
int RunModal(CAboutDialog& dialog, std::function<void()> act)
{
    wxTheApp->CallAfter([&dialog, act] {
        uitest::PumpUntil([&dialog] { return dialog.IsShownOnScreen(); });
        act();
    });
    return dialog.DoModal();
}

void SendKey(wxWindow* window, int key)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow* button)
{
    const wxPoint inside(button->GetClientSize().x / 2, button->GetClientSize().y / 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(inside);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
}

TEST(AboutDialogTest, ShowsThePictureAcrossTheBoxAndTheOkButtonBelowIt)
{
    CAboutDialog dialog;
    EXPECT_TRUE(dialog.HasPicture());
    EXPECT_FALSE(dialog.HasFlag(wxCAPTION));
    const wxSize client = dialog.GetClientSize();
    EXPECT_EQ(client.x, dialog.ConvertDialogToPixels(wxSize(266, 0)).x);
    const wxRect picture = dialog.PictureRect();
    EXPECT_EQ(picture, wxRect(0, 0, client.x, client.x / 2));
    CThemedButton* ok = dialog.GetOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_TRUE(ok->IsDefaultButton());
    // The picture carries the box's text: the button lies below it, inside the box.
    EXPECT_FALSE(ok->GetRect().Intersects(picture));
    EXPECT_TRUE(wxRect(client).Contains(ok->GetRect()));

    dialog.Show();
    ASSERT_TRUE(uitest::PumpUntil([&] { return dialog.IsShownOnScreen(); }));
    uitest::Pump(150);
    EXPECT_EQ(uitest::LayoutFaults(&dialog), std::vector<std::string>{});
    const wxImage shot = uitest::Screenshot(&dialog);
    uitest::KeepForViewing(shot, "about-box");
    // The 40 × 20 test picture, stretched: blue-ish at the left, orange-ish at the right.
    const wxColour left = uitest::PixelAt(shot, 2, picture.height / 2);
    const wxColour right = uitest::PixelAt(shot, client.x - 3, picture.height / 2);
    EXPECT_GT(left.Blue(), 200);
    EXPECT_LT(left.Red(), 40);
    EXPECT_GT(right.Red(), 200);
    EXPECT_LT(right.Blue(), 60);
    // The button's icon (the green test icon) is drawn on its face.
    const wxRect face = ok->GetRect();
    EXPECT_TRUE(uitest::HasColour(shot.GetSubImage(face), 20, 170, 60));
    dialog.Hide();
}

TEST(AboutDialogTest, EscapeEnterAndTheOkButtonCloseIt)
{
    {
        CAboutDialog dialog;
        EXPECT_EQ(RunModal(dialog, [&] { SendKey(&dialog, WXK_ESCAPE); }), wxID_CANCEL);
    }
    {
        CAboutDialog dialog;
        EXPECT_EQ(RunModal(dialog, [&] { SendKey(&dialog, WXK_RETURN); }), wxID_OK);
    }
    {
        CAboutDialog dialog;
        EXPECT_EQ(RunModal(dialog, [&] { Click(dialog.GetOkButton()); }), wxID_OK);
    }
}

} // namespace
