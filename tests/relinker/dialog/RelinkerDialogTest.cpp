// The Relinker window in-process under Xvfb: a list made here is dropped,
// loaded, edited (ticked rows relinked to a master, rows moved) and saved,
// and the file on disk is checked; the enabling of the controls follows each
// step, including the refusals.
#include "RelinkerDialog.h"

#include "RelinkerIds.h"

#include "LayoutCheck.h"
#include "MessageBoxes.h"
#include "ScratchFolder.h"
#include "SortableListCtrl.h"
#include "ThemedButton.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <set>
#include <string>
#include <vector>

namespace {

using kelvo::relinker::RelinkerDialog;
namespace ids = kelvo::relinker::ids;

// A three-column list as the plug-ins write it: start, size, LbaPos, name.
constexpr char kThreeColumnList[] =
    "00000000|00000800|00000010|DATA\\A.BIN\r\n"
    "00000001|00000200|00000020|DATA\\B.BIN\r\n"
    "00000002|00000300|00000030|DATA\\C.BIN\r\n"
    "00000003|00000400|00000040|SOUND\\D.ADX\r\n";

struct Box {
    std::string text;
    long style = 0;
};

class RelinkerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A drop moves into the list's folder, which goes with the test.
        m_folderBefore = wxGetCwd();
        m_profile = new wxFileConfig(wxString(), wxString(), wxString::FromUTF8(settings.File("profile.ini")),
                                     wxString(), wxCONFIG_USE_LOCAL_FILE);
        m_previous = wxConfigBase::Set(m_profile);
        SetMessageBoxHook([this](const wxString& text, const wxString&, long style) {
            boxes.push_back({text.utf8_string(), style});
            return wxOK;
        });
        dialog = new RelinkerDialog(nullptr);
        dialog->Show();
        ASSERT_TRUE(uitest::PumpUntil([this] { return dialog->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        uitest::DestroyNow(dialog);
        SetMessageBoxHook(nullptr);
        wxConfigBase::Set(m_previous);
        delete m_profile;
        wxSetWorkingDirectory(m_folderBefore);
    }

    bool Drop(const std::string& path)
    {
        wxArrayString files;
        files.Add(wxString(path.c_str(), *wxConvFileName));
        return static_cast<wxFileDropTarget*>(dialog->GetDropTarget())->OnDropFiles(10, 10, files);
    }

    template <class T = wxWindow>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(dialog->FindWindow(id));
    }

    void Click(int id)
    {
        wxWindow* button = Control(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        dialog->ProcessWindowEvent(event);
    }

    void Tick(wxCheckBox* box, bool ticked)
    {
        box->SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(ticked);
        box->ProcessWindowEvent(event);
    }

    // Clicks "Position" and reads the menu while it is open: the ids of its
    // enabled items. The menu is closed again without a choice.
    std::vector<int> OpenPositionMenu()
    {
        std::vector<int> enabled;
        bool opened = false;
        const auto read = [&](wxMenuEvent& event) {
            wxMenu* menu = event.GetMenu();
            if (!menu || opened)
                return;
            opened = true;
            for (const wxMenuItem* item : menu->GetMenuItems())
                if (!item->IsSeparator() && item->IsEnabled())
                    enabled.push_back(item->GetId());
            dialog->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        };
        dialog->Bind(wxEVT_MENU_OPEN, read);
        Click(ids::kPosition);
        dialog->Unbind(wxEVT_MENU_OPEN, read);
        EXPECT_TRUE(opened) << "the Position menu did not open";
        return enabled;
    }

    // The enabled ones among Open, Select, Relink, Load, Save, adx2wav, wav2adx.
    std::vector<int> EnabledButtons() const
    {
        std::vector<int> enabled;
        for (int id : {ids::kOpen, ids::kSelect, ids::kRelink, ids::kLoad, ids::kSave, ids::kAdx2Wav, ids::kWav2Adx})
            if (Control(id)->IsEnabled())
                enabled.push_back(id);
        return enabled;
    }

    kelvo::SortableRows& Rows() { return dialog->List().rows; }

    std::string Cell(std::size_t row, int column) { return std::string(Rows().CellText(row, column)); }

    void SelectOnly(std::initializer_list<std::size_t> selected)
    {
        for (std::size_t row = 0; row < Rows().RowCount(); ++row)
            Rows().SetSelected(row, false);
        for (std::size_t row : selected)
            Rows().SetSelected(row, true);
        dialog->RowList()->RowsChanged();
    }

    std::string MasterField(int id) const { return Control<wxTextCtrl>(id)->GetValue().utf8_string(); }

    // Drops and loads the list; the box says it is done.
    void LoadList(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(Drop(folder.Write(name, text)));
        Click(ids::kLoad);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, " done ! =>  " + name);
        boxes.clear();
    }

    kit::ScratchFolder settings;
    kit::ScratchFolder folder;
    RelinkerDialog* dialog = nullptr;
    std::vector<Box> boxes;

private:
    wxFileConfig* m_profile = nullptr;
    wxConfigBase* m_previous = nullptr;
    wxString m_folderBefore;
};

TEST_F(RelinkerWindow, OpensWithOnlyOpenAndExitUsable)
{
    EXPECT_EQ(dialog->GetTitle(), "LBA Relinker");
    EXPECT_EQ(EnabledButtons(), std::vector<int>{ids::kOpen});
    EXPECT_TRUE(Control(wxID_OK)->IsEnabled());
    EXPECT_FALSE(Control(ids::kSectorLba)->IsEnabled());
    EXPECT_EQ(Rows().ColumnCount(), kelvo::relinker::kColumnTotal);
    EXPECT_EQ(dialog->StatusBar()->GetFieldsCount(), 4);
    EXPECT_EQ(dialog->StatusBar()->GetStatusText(ids::kPanePercent), "0%");
    EXPECT_TRUE(Control<wxTextCtrl>(ids::kFolderField)->GetValue().EndsWith("/"));
    EXPECT_EQ(Control<wxCheckBox>(ids::kSectorLba)->GetToolTipText(), "This check Only for *.ISO-LBA.TXT");
}

TEST_F(RelinkerWindow, RelinksTickedRowsToTheMasterAndSavesTheList)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    ASSERT_EQ(Rows().RowCount(), 4u);
    EXPECT_EQ(Cell(0, kelvo::relinker::kDecFileSize), "0000002048");
    EXPECT_EQ(dialog->StatusBar()->GetStatusText(ids::kPaneStatus), "Done Loading Text File");
    // A list with an ADX row enables the batch-file buttons.
    EXPECT_EQ(EnabledButtons(), (std::vector<int>{ids::kOpen, ids::kSelect, ids::kRelink, ids::kLoad, ids::kSave,
                                                 ids::kAdx2Wav, ids::kWav2Adx}));

    SelectOnly({3});
    Click(ids::kSelect);
    EXPECT_EQ(MasterField(ids::kMasterNumber), "000003");
    EXPECT_EQ(MasterField(ids::kMasterStartLba), "0000000003");
    EXPECT_EQ(MasterField(ids::kMasterFileSize), "0000001024");
    EXPECT_EQ(MasterField(ids::kMasterFileName), "SOUND\\D.ADX");

    Rows().SetTicked(0, true);
    Rows().SetTicked(2, true);
    dialog->RowList()->RowsChanged();
    Click(ids::kRelink);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " done ! => check box 2 files relinked");
    EXPECT_EQ(Cell(0, kelvo::relinker::kDecStartLba), "0000000003");
    EXPECT_EQ(Cell(2, kelvo::relinker::kHexFileSize), "00000400");
    EXPECT_EQ(Rows().CellImage(2), 1);
    EXPECT_EQ(Rows().CountRows(kelvo::kRowTicked), 0u);
    EXPECT_TRUE(Control(ids::kSave)->IsEnabled());
    EXPECT_TRUE(dialog->RowList()->IsEnabled());

    uitest::Pump(200);
    uitest::KeepForViewing(uitest::Screenshot(dialog), "relinker-dialog");

    boxes.clear();
    Click(ids::kSave);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " done ! =>  GAME.BIN-LBA.TXT");
    EXPECT_EQ(folder.Read("GAME.BIN-LBA.TXT"),
              "00000003|00000400|00000010|DATA\\A.BIN\r\n"
              "00000001|00000200|00000020|DATA\\B.BIN\r\n"
              "00000003|00000400|00000030|DATA\\C.BIN\r\n"
              "00000003|00000400|00000040|SOUND\\D.ADX\r\n");
    EXPECT_EQ(folder.Read("bak-GAME.BIN-LBA.TXT"), kThreeColumnList);
    EXPECT_FALSE(folder.Exists("Modified-GAME.BIN-LBA.TXT"));
    EXPECT_TRUE(Control(ids::kTickAllRows)->IsEnabled());
}

TEST_F(RelinkerWindow, RelinkWithoutMasterOrTicksChangesNothing)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    Click(ids::kRelink);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " error ! => Please select ROW line text and click Select ");

    SelectOnly({1});
    Click(ids::kSelect);
    Click(ids::kRelink);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, " error ! => please enable row check box files for relink");
    EXPECT_NE(boxes[1].style & wxICON_WARNING, 0);
    EXPECT_EQ(Cell(0, kelvo::relinker::kDecStartLba), "0000000000");
    EXPECT_TRUE(Control(ids::kRelink)->IsEnabled());
    EXPECT_TRUE(dialog->RowList()->IsEnabled());
}

TEST_F(RelinkerWindow, TickBoxesTickEveryRowOrTheHighlightedOnes)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    Tick(Control<wxCheckBox>(ids::kTickAllRows), true);
    EXPECT_EQ(Rows().CountRows(kelvo::kRowTicked), 4u);
    Tick(Control<wxCheckBox>(ids::kTickAllRows), false);
    EXPECT_EQ(Rows().CountRows(kelvo::kRowTicked), 0u);

    SelectOnly({1, 2});
    Tick(Control<wxCheckBox>(ids::kTickHighlightedRows), true);
    EXPECT_TRUE(Rows().IsTicked(1));
    EXPECT_TRUE(Rows().IsTicked(2));
    EXPECT_EQ(Rows().CountRows(kelvo::kRowTicked), 2u);
}

TEST_F(RelinkerWindow, PositionMenuMovesTheSelectedRows)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);

    SelectOnly({2});
    EXPECT_EQ(OpenPositionMenu(), (std::vector<int>{ids::kMoveUp, ids::kMoveDown, ids::kMoveToTop,
                                                    ids::kMoveToBottom}));
    Command(ids::kMoveToTop);
    EXPECT_EQ(Cell(0, kelvo::relinker::kFileName), "DATA\\C.BIN");
    EXPECT_EQ(Cell(0, kelvo::relinker::kNumber), "000002");

    SelectOnly({1, 3});
    EXPECT_EQ(OpenPositionMenu(), std::vector<int>{ids::kSwapRows});
    // A move that the menu offers not for two rows does nothing.
    Command(ids::kMoveDown);
    EXPECT_EQ(Cell(1, kelvo::relinker::kFileName), "DATA\\A.BIN");
    Command(ids::kSwapRows);
    EXPECT_EQ(Cell(1, kelvo::relinker::kFileName), "SOUND\\D.ADX");
    EXPECT_EQ(Cell(3, kelvo::relinker::kFileName), "DATA\\A.BIN");

    SelectOnly({});
    EXPECT_TRUE(OpenPositionMenu().empty());

    Click(ids::kSave);
    EXPECT_EQ(folder.Read("GAME.BIN-LBA.TXT"),
              "00000002|00000300|00000030|DATA\\C.BIN\r\n"
              "00000003|00000400|00000040|SOUND\\D.ADX\r\n"
              "00000001|00000200|00000020|DATA\\B.BIN\r\n"
              "00000000|00000800|00000010|DATA\\A.BIN\r\n");
}

// Keys typed one at a time, as a user types them, and a paste into the middle.
TEST_F(RelinkerWindow, TheNameSearchFieldTypesInUpperCaseInOrder)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    auto* field = Control<wxTextCtrl>(ids::kNameSearch);
    field->SetFocus();
    ASSERT_TRUE(uitest::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    wxUIActionSimulator keys;
    const auto type = [&](const char* text) {
        for (const char* key = text; *key; ++key) {
            const std::size_t before = field->GetValue().length();
            keys.Char(*key);
            uitest::PumpUntil([&] { return field->GetValue().length() > before; }, 1000);
        }
    };
    type("abc12");
    EXPECT_EQ(field->GetValue(), "ABC12");
    EXPECT_EQ(field->GetInsertionPoint(), 5);

    field->ChangeValue(wxString());
    type("c.bin");
    EXPECT_EQ(field->GetValue(), "C.BIN");
    Command(ids::kSearchNameRight);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(Rows().IsTicked(2)) << boxes.back().text;
    EXPECT_EQ(Rows().CountRows(kelvo::kRowTicked), 1u) << boxes.back().text;

    // A paste lands at the caret, upper-cased, and the caret follows it.
    field->SetFocus();
    ASSERT_TRUE(uitest::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    field->ChangeValue("C.BIN");
    field->SetInsertionPoint(1);
    field->WriteText("data\\");
    uitest::Pump(20);
    EXPECT_EQ(field->GetValue(), "CDATA\\.BIN");
    EXPECT_EQ(field->GetInsertionPoint(), 6);
    type("x");
    EXPECT_EQ(field->GetValue(), "CDATA\\X.BIN");
}

TEST_F(RelinkerWindow, RowMenuOffersEveryCommandWithTheScanGrayed)
{
    const std::unique_ptr<wxMenu> menu = RelinkerDialog::MakeRowMenu();
    int commands = 0;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        ++commands;
        EXPECT_EQ(item->IsEnabled(), item->GetId() != ids::kScanFileTypes) << item->GetItemLabelText();
    }
    EXPECT_EQ(commands, 17);
}

TEST_F(RelinkerWindow, SecondDropWaitsUntilLoadRefusesTheName)
{
    ASSERT_TRUE(Drop(folder.Write("GAME.BIN-LBA.DAT", kThreeColumnList)));
    EXPECT_FALSE(Drop(folder.Write("GAME.BIN-LBA.TXT", kThreeColumnList)));
    EXPECT_EQ(Control<wxTextCtrl>(ids::kListNameField)->GetValue(), "GAME.BIN-LBA.DAT");

    Click(ids::kLoad);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "invalid text file - Error Opening " + folder.File("GAME.BIN-LBA.DAT"));
    EXPECT_EQ(EnabledButtons(), std::vector<int>{ids::kOpen});

    EXPECT_TRUE(Drop(folder.File("GAME.BIN-LBA.TXT")));
    EXPECT_EQ(Control<wxTextCtrl>(ids::kListNameField)->GetValue(), "GAME.BIN-LBA.TXT");
}

TEST_F(RelinkerWindow, RowMenuAndBatchButtonsRunTheirCommandsOnTheList)
{
    std::string image(0x1000, '\0');
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7);
    folder.Write("GAME.BIN", image);
    LoadList("GAME.BIN-LBA.TXT", "00000000|00000800|00000010|DATA\\A.BIN\r\n"
                                 "00000800|00000200|00000020|SOUND\\D.ADX\r\n");

    // No converter lies beside the test program: the failure is told and
    // every button comes back.
    Click(ids::kAdx2Wav);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Code 703", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].style & wxICON_WARNING, 0);
    EXPECT_TRUE(Control(ids::kAdx2Wav)->IsEnabled());
    EXPECT_TRUE(Control(ids::kLoad)->IsEnabled());
    EXPECT_TRUE(dialog->RowList()->IsEnabled());

    boxes.clear();
    Rows().SetTicked(1, true);
    dialog->RowList()->RowsChanged();
    Command(ids::kExtractSelected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style & wxICON_WARNING, 0) << boxes[0].text;
    EXPECT_EQ(folder.Read("@GAME.BIN/SOUND/D.ADX"), image.substr(0x800, 0x200));
    EXPECT_FALSE(folder.Exists("@GAME.BIN/DATA/A.BIN"));
    EXPECT_EQ(MasterField(ids::kMasterFileName), "SOUND\\D.ADX");
    // Extract leaves the batch buttons off until the next load.
    EXPECT_FALSE(Control(ids::kAdx2Wav)->IsEnabled());
    EXPECT_TRUE(Control(ids::kOpen)->IsEnabled());
    EXPECT_TRUE(dialog->RowList()->IsEnabled());

    boxes.clear();
    Command(ids::kExtractSelected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].style & wxICON_WARNING, 0);
    EXPECT_TRUE(Control(ids::kPosition)->IsEnabled());
}

// A refusal replaces the command's wait text in the status pane; the texts
// of a loaded list (the Number column, the box titles, the panes) all fit.
TEST_F(RelinkerWindow, ARefusedSaveHashLeavesThePanesShowingItStoppedAndEveryTextFits)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    EXPECT_EQ(uitest::LayoutFaults(dialog), std::vector<std::string>{});
    Command(ids::kSaveHash); // no checksums loaded yet
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Code 504 - ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(dialog->StatusBar()->GetStatusText(ids::kPaneStatus), "Stopped: Code 504");
    EXPECT_EQ(dialog->StatusBar()->GetStatusText(ids::kPanePercent), "0%");

    // Its wait text, shown while it ran, fits too.
    dialog->StatusBar()->SetStatusText("Please Wait...Saving Hash File", ids::kPaneStatus);
    EXPECT_EQ(uitest::LayoutFaults(dialog), std::vector<std::string>{});
}

// Tab, pressed as a user presses it, reaches every enabled button; Space presses the one reached.
TEST_F(RelinkerWindow, TabReachesEveryButtonAndSpacePressesIt)
{
    LoadList("GAME.BIN-LBA.TXT", kThreeColumnList);
    Control(ids::kOpen)->SetFocus();
    wxUIActionSimulator keys;
    std::set<int> reached;
    for (int tabs = 0; tabs < 80; ++tabs) {
        if (wxWindow* focus = wxWindow::FindFocus())
            reached.insert(focus->GetId());
        keys.Char(WXK_TAB);
        uitest::Pump(15);
    }
    const std::initializer_list<int> buttons = {ids::kOpen,    ids::kSelect,  ids::kRelink,  ids::kLoad,    ids::kSave,
                                                ids::kPosition, ids::kAdx2Wav, ids::kWav2Adx, int(wxID_OK)};
    for (int id : buttons)
        EXPECT_TRUE(reached.count(id)) << "button " << id << " never had the focus";

    // Space on "Save" saves the list and says so.
    boxes.clear();
    Control(ids::kSave)->SetFocus();
    ASSERT_TRUE(uitest::PumpUntil([this] { return wxWindow::FindFocus() == Control(ids::kSave); }));
    keys.Char(' ');
    EXPECT_TRUE(uitest::PumpUntil([this] { return !boxes.empty(); }, 3000));
}

// GTK's file chooser reports no path it was given without being shown, so
// only the cancelled choice can be driven here.
TEST_F(RelinkerWindow, CancelledOpenKeepsTheLoadedList)
{
    LoadList("GAME.ISO-LBA.TXT", kThreeColumnList);
    EXPECT_TRUE(Control<wxCheckBox>(ids::kSectorLba)->IsChecked());
    EXPECT_TRUE(Control(ids::kAdx2Wav)->IsEnabled());

    wxTEST_DIALOG(Click(ids::kOpen), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You cancelled.");
    EXPECT_EQ(Rows().RowCount(), 4u);
    EXPECT_TRUE(Control(ids::kAdx2Wav)->IsEnabled());
    EXPECT_TRUE(Control(ids::kWav2Adx)->IsEnabled());
}

} // namespace
