// The compression tools window in-process under Xvfb: a drop and a command
// click run the core on the dropped file and fill the row; a running command
// refuses drops, clicks and closing; the list sorts by every column.
#include "CompressionToolsDialog.h"

#include "ConversionSteps.h"
#include "ImageTestSupport.h"
#include "LayoutCheck.h"
#include "MessageBoxes.h"
#include "PaneProgressBar.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/fileconf.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every command, in the order of the window's buttons.
constexpr ToolCommand kAllCommands[] = {
    ToolCommand::ExtractFile, ToolCommand::AppendFile, ToolCommand::Zcf2Zdf, ToolCommand::Zdf2Zcf,
    ToolCommand::Iso2Cso,     ToolCommand::Cso2Iso,    ToolCommand::Iso2Dax, ToolCommand::Dax2Iso,
};

class CompressionToolsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_profile = new wxFileConfig(wxString(), wxString(), wxString::FromUTF8(settings.File("profile.ini")),
                                     wxString(), wxCONFIG_USE_LOCAL_FILE);
        m_previous = wxConfigBase::Set(m_profile);
        SetMessageBoxHook([this](const wxString& text, const wxString&, long) {
            boxes.push_back(text.utf8_string());
            return wxOK;
        });
        dialog = new CompressionToolsDialog(nullptr);
        dialog->Show();
        uitest::PumpUntil([this] { return dialog->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        uitest::DestroyNow(dialog);
        SetMessageBoxHook(nullptr);
        wxConfigBase::Set(m_previous);
        delete m_profile;
    }

    // As the window's drop target gets them from a drag.
    bool Drop(const std::vector<std::string>& paths)
    {
        wxArrayString files;
        for (const std::string& path : paths)
            files.Add(wxString(path.c_str(), *wxConvFileName));
        return static_cast<wxFileDropTarget*>(dialog->GetDropTarget())->OnDropFiles(10, 10, files);
    }
    bool Drop(const std::string& path) { return Drop(std::vector<std::string>{path}); }

    void Click(ToolCommand command)
    {
        wxControl* button = dialog->CommandButton(command);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    std::vector<ToolCommand> EnabledCommands() const
    {
        std::vector<ToolCommand> enabled;
        for (ToolCommand command : kAllCommands)
            if (dialog->CommandButton(command)->IsEnabled())
                enabled.push_back(command);
        return enabled;
    }

    std::vector<std::string> Row(std::size_t row) const
    {
        std::vector<std::string> texts;
        for (int column = 0; column < 5; ++column)
            texts.emplace_back(dialog->FileList()->Rows().CellText(row, column));
        return texts;
    }

    kit::ScratchFolder settings;
    kit::ScratchFolder folder;
    CompressionToolsDialog* dialog = nullptr;
    std::vector<std::string> boxes;

private:
    wxConfigBase* m_profile = nullptr;
    wxConfigBase* m_previous = nullptr;
};

TEST_F(CompressionToolsWindow, Iso2CsoWritesTheCsoAndItsRowWhileRefusingASecondDrop)
{
    const std::string image = imagetest::PspImage(2048 * 40 + 100);
    folder.Write("game.iso", image);
    folder.Write("other.cso", "CISO");
    EXPECT_EQ(EnabledCommands(), (std::vector<ToolCommand>{ToolCommand::ExtractFile, ToolCommand::AppendFile}));

    // Only the first file of a drop counts.
    ASSERT_TRUE(Drop({folder.File("game.iso"), folder.File("other.cso")}));
    EXPECT_EQ(dialog->FileList()->Rows().RowCount(), 1u);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"game.iso", "game.cso", "82020 bytes", "", ""}));
    EXPECT_EQ(EnabledCommands(), (std::vector<ToolCommand>{ToolCommand::Iso2Cso, ToolCommand::Iso2Dax}));
    EXPECT_TRUE(dialog->LevelList()->IsEnabled());
    EXPECT_EQ(dialog->LevelList()->GetSelection(), kInitialLevelItem);

    // In the middle of the command: another drop, a drag over the window and
    // a second click are all turned away.
    std::vector<bool> dropsTaken;
    bool dragRefused = false;
    bool exitDisabled = false;
    {
        zlibtest::PumpHook hook([&] {
            if (!dialog->IsBusy() || !dropsTaken.empty())
                return;
            dropsTaken.push_back(Drop(folder.File("other.cso")));
            dragRefused = dialog->GetDropTarget()->OnDragOver(10, 10, wxDragCopy) == wxDragNone;
            exitDisabled = !dialog->ExitButton()->IsEnabled();
            Click(ToolCommand::Iso2Dax);
        });
        Click(ToolCommand::Iso2Cso);
    }
    EXPECT_EQ(dropsTaken, std::vector<bool>{false});
    EXPECT_TRUE(dragRefused);
    EXPECT_TRUE(exitDisabled);
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(boxes, std::vector<std::string>{"Conversion iso2cso Done ! =>  game.cso"});
    EXPECT_FALSE(folder.Exists("game.dax"));

    // The same CSO as the core writes on its own at the list's level.
    kit::RecordingFeedback direct;
    const ConversionResult expected =
        ConvertIsoToCso(imagetest::Request(folder.File("game.iso"), folder.File("expected.cso"), 1, 9), direct);
    ASSERT_TRUE(expected.Succeeded());
    EXPECT_TRUE(folder.Read("game.cso") == folder.Read("expected.cso"));
    EXPECT_EQ(imagetest::Python(imagetest::kPythonCsoReader, {folder.File("game.cso"), folder.File("back.iso")}), "");
    EXPECT_TRUE(folder.Read("back.iso") == image);

    const std::string size = SizeText(expected.outputLength).str();
    EXPECT_EQ(Row(0), (std::vector<std::string>{"game.iso", "game.cso", "82020 bytes", size, expected.ratio.str()}));
    EXPECT_EQ(expected.ratio, SavingRatioText(expected.outputLength, image.size()));
    EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneFile), "game.cso");
    EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneBytes), size);
    EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneStatus), "Compression iso2cso Done !");
    EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPanePercent), "0%");
    EXPECT_TRUE(EnabledCommands().empty());
    EXPECT_TRUE(dialog->ExitButton()->IsEnabled());
    EXPECT_TRUE(dialog->LevelList()->IsEnabled());

    uitest::Pump(200);
    uitest::KeepForViewing(uitest::Screenshot(dialog), "compression-tools-iso2cso");

    // Once the command has ended a drop is taken again.
    ASSERT_TRUE(Drop(folder.File("other.cso")));
    EXPECT_EQ(EnabledCommands(), std::vector<ToolCommand>{ToolCommand::Cso2Iso});
    EXPECT_FALSE(dialog->LevelList()->IsEnabled());
}

TEST_F(CompressionToolsWindow, AnImageRefusedBeforeTheRunLeavesTheWindowAsItWasAndExitWorks)
{
    folder.Write("other.iso", std::string(40 * 2048, '\0')); // no "PSP" where the check reads
    folder.Write("empty.iso", "");
    for (const char* name : {"other.iso", "empty.iso"}) {
        boxes.clear();
        ASSERT_TRUE(Drop(folder.File(name)));
        Click(ToolCommand::Iso2Cso);
        EXPECT_EQ(boxes, std::vector<std::string>{"Code 50 PSP - invalid PSP iso  file header  " + folder.File(name)});
        EXPECT_FALSE(folder.Exists("other.cso"));
        EXPECT_EQ(EnabledCommands(), (std::vector<ToolCommand>{ToolCommand::Iso2Cso, ToolCommand::Iso2Dax})) << name;
        EXPECT_TRUE(dialog->ExitButton()->IsEnabled()) << name;
        EXPECT_TRUE(dialog->LevelList()->IsEnabled()) << name;
        EXPECT_EQ(dialog->ProgressBar(), nullptr) << name;
    }

    // Exit, clicked as a user clicks it, ends the window.
    wxCommandEvent exit(wxEVT_BUTTON, wxID_OK);
    exit.SetEventObject(dialog->ExitButton());
    dialog->ExitButton()->ProcessWindowEvent(exit);
    EXPECT_TRUE(uitest::PumpUntil([this] { return !dialog->IsShown(); }));
}

TEST_F(CompressionToolsWindow, AFailedCommandLeavesTheCommandsDisabledUntilTheNextDrop)
{
    folder.Write("other.iso", std::string(40 * 2048, '\0')); // no "PSP" where the check reads
    ASSERT_TRUE(Drop(folder.File("other.iso")));
    // "iso2dax" disables first and checks then.
    Click(ToolCommand::Iso2Dax);
    EXPECT_EQ(boxes, std::vector<std::string>{"Code 50 PSP - invalid PSP iso  file header  " + folder.File("other.iso")});
    EXPECT_FALSE(folder.Exists("other.dax"));
    EXPECT_TRUE(EnabledCommands().empty());
    // Every way out gives "Exit" back.
    EXPECT_TRUE(dialog->ExitButton()->IsEnabled());
    Click(ToolCommand::Iso2Cso);
    EXPECT_EQ(boxes.size(), 1u);

    // A file no command takes changes nothing, not even the folder the
    // next command looks in.
    boxes.clear();
    kit::ScratchFolder elsewhere;
    ASSERT_TRUE(Drop(elsewhere.File("notes.txt")));
    EXPECT_EQ(boxes, std::vector<std::string>{"invalid file format notes.txt"});
    EXPECT_TRUE(EnabledCommands().empty());
    EXPECT_EQ(Row(0)[0], "other.iso");
    EXPECT_EQ(dialog->CurrentInputs().folder, folder.Path());

    ASSERT_TRUE(Drop(folder.File("other.iso")));
    EXPECT_EQ(EnabledCommands(), (std::vector<ToolCommand>{ToolCommand::Iso2Cso, ToolCommand::Iso2Dax}));
    EXPECT_TRUE(dialog->ExitButton()->IsEnabled());
}

// Pane 1 shows the block count, then counts the blocks as they are written;
// the bar counts blocks; the row and pane 1 are filled before the done box.
TEST_F(CompressionToolsWindow, Iso2CsoCountsItsBlocksAndFillsTheRowBeforeTheDoneBox)
{
    constexpr int kBlocks = 300;
    folder.Write("game.iso", imagetest::PspImage(2048 * kBlocks));
    ASSERT_TRUE(Drop(folder.File("game.iso")));

    std::vector<std::string> counts;
    std::vector<int> bar;
    int barUpper = 0;
    std::vector<std::string> atDoneBox;
    SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        boxes.push_back(text.utf8_string());
        atDoneBox = Row(0);
        atDoneBox.push_back(dialog->PaneText(CompressionToolsDialog::kPaneBytes).utf8_string());
        return wxOK;
    });
    {
        zlibtest::PumpHook hook([&] {
            const std::string pane = dialog->PaneText(CompressionToolsDialog::kPaneBytes).utf8_string();
            if (counts.empty() || counts.back() != pane)
                counts.push_back(pane);
            if (const CPaneProgressBar* progress = dialog->ProgressBar()) {
                barUpper = progress->GetUpper();
                if (bar.empty() || bar.back() != progress->GetPos())
                    bar.push_back(progress->GetPos());
            }
        });
        Click(ToolCommand::Iso2Cso);
    }
    ASSERT_EQ(boxes, std::vector<std::string>{"Conversion iso2cso Done ! =>  game.cso"});

    ASSERT_GE(counts.size(), 5u);
    EXPECT_EQ(counts.front(), "300 Frames");
    int last = -1;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        int block = -1;
        ASSERT_EQ(std::sscanf(counts[i].c_str(), "%d block", &block), 1) << counts[i];
        EXPECT_GT(block, last);
        last = block;
    }
    EXPECT_LE(last, kBlocks);
    EXPECT_EQ(barUpper, kBlocks);
    EXPECT_GE(bar.size(), 5u);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));

    const std::string size = SizeText(kit::ReadFile(folder.File("game.cso")).size()).str();
    ASSERT_EQ(atDoneBox.size(), 6u);
    EXPECT_EQ(atDoneBox[3], size);
    EXPECT_FALSE(atDoneBox[4].empty());
    EXPECT_EQ(atDoneBox[5], size);
}

TEST_F(CompressionToolsWindow, ClosingDuringACommandWaitsForItsEnd)
{
    folder.Write("data.zdf", zlibtest::MixedBytes(300000));
    ASSERT_TRUE(Drop(folder.File("data.zdf")));
    bool shownAfterClose = false;
    {
        zlibtest::PumpHook hook([&] {
            if (dialog->IsBusy() && !shownAfterClose) {
                dialog->Close();
                shownAfterClose = dialog->IsShown();
            }
        });
        Click(ToolCommand::Zdf2Zcf);
    }
    EXPECT_TRUE(shownAfterClose);
    EXPECT_EQ(boxes, std::vector<std::string>{"Compression zdf2zcf Done ! =>  data.zcf"});
    ASSERT_TRUE(folder.Exists("data.zcf"));
    EXPECT_TRUE(uitest::PumpUntil([this] { return !dialog->IsShown(); }));
}

// Numbers and dd/mm/yyyy dates in every column; the last column tells the rows apart.
TEST_F(CompressionToolsWindow, SortingByEachColumnOrdersNumbersAndDates)
{
    kelvo::SortableRows& rows = dialog->FileList()->Rows();
    const std::vector<std::vector<std::string_view>> texts = {
        {"100", "02/01/2024", "4294967295", "31/12/2023", "b"},
        {"9", "31/12/2023", "2147483648", "01/01/2024", "a"},
        {"25", "01/02/2024", "10", "15/06/1999", "c"},
    };
    for (const auto& row : texts)
        rows.AddRow(row);
    dialog->FileList()->RowsChanged();

    const auto order = [&] {
        std::string names;
        for (std::size_t row = 0; row < rows.RowCount(); ++row)
            names += rows.CellText(row, 4);
        return names;
    };
    const auto clickHeader = [&](int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, dialog->FileList()->GetId());
        event.SetEventObject(dialog->FileList());
        event.m_col = column;
        dialog->FileList()->GetEventHandler()->ProcessEvent(event);
    };
    const char* ascending[] = {"acb", "abc", "cab", "cba", "abc"};
    for (int column = 0; column < 5; ++column) {
        const std::string up = ascending[column];
        clickHeader(column);
        EXPECT_EQ(order(), up) << "column " << column;
        EXPECT_EQ(dialog->FileList()->GetItemText(0, 4), up.substr(0, 1)) << "column " << column;
        clickHeader(column);
        EXPECT_EQ(order(), std::string(up.rbegin(), up.rend())) << "column " << column << " reversed";
    }
    uitest::Pump(100);
}

} // namespace

namespace {

// A click as the user makes it: the pointer moves onto the control and the button goes down and up.
void RealClick(wxWindow* control)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(control->GetScreenRect().GetPosition() + wxPoint(control->GetSize().x / 2, control->GetSize().y / 2));
    uitest::Pump(30);
    mouse.MouseClick();
}

} // namespace

// Refused before or after the window locks its controls: either way the
// status pane says the command stopped, never "please Wait".
TEST_F(CompressionToolsWindow, ARefusedCommandLeavesThePanesShowingItStopped)
{
    folder.Write("other.iso", std::string(40 * 2048, '\0')); // no "PSP" where the check reads
    for (ToolCommand command : {ToolCommand::Iso2Cso, ToolCommand::Iso2Dax}) {
        boxes.clear();
        ASSERT_TRUE(Drop(folder.File("other.iso")));
        RealClick(dialog->CommandButton(command));
        ASSERT_TRUE(uitest::PumpUntil([this] { return !boxes.empty() && !dialog->IsBusy(); }, 5000));
        EXPECT_EQ(boxes, std::vector<std::string>{"Code 50 PSP - invalid PSP iso  file header  " + folder.File("other.iso")});
        EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneStatus), "Stopped: Code 50 PSP");
        EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneFile), "");
        EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPanePercent), "0%");
        EXPECT_EQ(uitest::LayoutFaults(dialog), std::vector<std::string>{});
    }
}

// Every command that writes a file of the output's name asks before it
// replaces one; No keeps it byte for byte and runs nothing.
TEST_F(CompressionToolsWindow, AnExistingOutputIsReplacedOnlyWhenTheUserSaysYes)
{
    const struct {
        const char* input;
        ToolCommand command;
        const char* output;
    } cases[] = {
        {"game.cso", ToolCommand::Cso2Iso, "game.iso"}, {"game.iso", ToolCommand::Iso2Cso, "game.cso"},
        {"game.iso", ToolCommand::Iso2Dax, "game.dax"}, {"game.dax", ToolCommand::Dax2Iso, "game.iso"},
        {"data.zcf", ToolCommand::Zcf2Zdf, "data.zdf"}, {"data.zdf", ToolCommand::Zdf2Zcf, "data.zcf"},
        {"pack.zlf", ToolCommand::ExtractFile, "pack.zcf"},
    };
    const std::string kept("kept\0bytes\xff", 11);
    std::vector<std::string> questions;
    SetMessageBoxHook([&](const wxString& text, const wxString&, long style) {
        (style & wxYES_NO ? questions : boxes).push_back(text.utf8_string());
        return style & wxYES_NO ? wxNO : wxOK;
    });
    for (const auto& each : cases) {
        kit::ScratchFolder place;
        place.Write(each.input, "input");
        place.Write(each.output, kept);
        questions.clear();
        boxes.clear();
        ASSERT_TRUE(Drop(place.File(each.input)));
        Click(each.command);
        EXPECT_EQ(questions, std::vector<std::string>{std::string(each.output) + " already exists.\nReplace it?"})
            << each.input;
        EXPECT_TRUE(boxes.empty()) << each.input;
        EXPECT_EQ(place.Read(each.output), kept) << each.input;
        EXPECT_EQ(dialog->PaneText(CompressionToolsDialog::kPaneStatus), "Stopped: existing file kept");
        EXPECT_TRUE(dialog->CommandButton(each.command)->IsEnabled()) << "nothing ran, the command stays offered";
    }
}

// cso2iso over an ISO of the same name, pressed from the keyboard: No keeps
// the ISO, Yes writes the image the CSO holds.
TEST_F(CompressionToolsWindow, Cso2IsoOverAnExistingIsoAsksFirst)
{
    const std::string image = imagetest::PspImage(2048 * 40);
    folder.Write("game.iso", image);
    ASSERT_TRUE(Drop(folder.File("game.iso")));
    Click(ToolCommand::Iso2Cso);
    ASSERT_TRUE(folder.Exists("game.cso"));
    const std::string older = "an older image the user keeps";
    folder.Write("game.iso", older);

    int answer = wxNO;
    std::vector<std::string> questions;
    SetMessageBoxHook([&](const wxString& text, const wxString&, long style) {
        if (style & wxYES_NO) {
            questions.push_back(text.utf8_string());
            return answer;
        }
        boxes.push_back(text.utf8_string());
        return wxOK;
    });
    wxUIActionSimulator keys;
    for (int reply : {wxNO, wxYES}) {
        answer = reply;
        boxes.clear();
        ASSERT_TRUE(Drop(folder.File("game.cso")));
        wxWindow* button = dialog->CommandButton(ToolCommand::Cso2Iso);
        button->SetFocus();
        ASSERT_TRUE(uitest::PumpUntil([button] { return wxWindow::FindFocus() == button; }));
        keys.Char(' ');
        ASSERT_TRUE(uitest::PumpUntil([&] { return questions.size() == (reply == wxNO ? 1u : 2u); }, 3000));
        uitest::PumpUntil([&] { return !dialog->IsBusy() && (reply == wxNO || !boxes.empty()); }, 5000);
        if (reply == wxNO) {
            EXPECT_EQ(folder.Read("game.iso"), older);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(folder.Read("game.iso") == image);
            EXPECT_EQ(boxes, std::vector<std::string>{"Conversion cso2iso Done ! =>  game.iso"});
        }
    }
    EXPECT_EQ(questions[0], "game.iso already exists.\nReplace it?");
}

// Like the other three conversions, iso2dax fills its row before the done box.
TEST_F(CompressionToolsWindow, Iso2DaxFillsItsRowBeforeTheDoneBox)
{
    folder.Write("game.iso", imagetest::PspImage(2048 * 60));
    ASSERT_TRUE(Drop(folder.File("game.iso")));
    std::vector<std::string> atDoneBox;
    SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        boxes.push_back(text.utf8_string());
        atDoneBox = Row(0);
        return wxOK;
    });
    RealClick(dialog->CommandButton(ToolCommand::Iso2Dax));
    ASSERT_TRUE(uitest::PumpUntil([this] { return !boxes.empty() && !dialog->IsBusy(); }, 5000));
    ASSERT_EQ(boxes, std::vector<std::string>{"Conversion iso2dax Done ! =>  game.dax"});
    ASSERT_EQ(atDoneBox.size(), 5u);
    EXPECT_EQ(atDoneBox[1], "game.dax");
    EXPECT_EQ(atDoneBox[3], SizeText(kit::ReadFile(folder.File("game.dax")).size()).str());
    EXPECT_FALSE(atDoneBox[4].empty());
    EXPECT_EQ(uitest::LayoutFaults(dialog), std::vector<std::string>{});
}

// Tab, pressed as a user presses it, reaches the offered commands and
// "Exit"; Enter on "Exit" closes the window.
TEST_F(CompressionToolsWindow, TabReachesTheButtonsAndEnterPressesExit)
{
    folder.Write("game.iso", "x");
    ASSERT_TRUE(Drop(folder.File("game.iso")));
    dialog->LevelList()->SetFocus();
    wxUIActionSimulator keys;
    std::set<wxWindow*> reached;
    for (int tabs = 0; tabs < 40; ++tabs) {
        reached.insert(wxWindow::FindFocus());
        keys.Char(WXK_TAB);
        uitest::Pump(15);
    }
    for (ToolCommand command : {ToolCommand::Iso2Cso, ToolCommand::Iso2Dax})
        EXPECT_TRUE(reached.count(dialog->CommandButton(command))) << ToolCommandCaption(command);
    ASSERT_TRUE(reached.count(dialog->ExitButton()));

    dialog->ExitButton()->SetFocus();
    ASSERT_TRUE(uitest::PumpUntil([this] { return wxWindow::FindFocus() == dialog->ExitButton(); }));
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(uitest::PumpUntil([this] { return !dialog->IsShown(); }));
}
