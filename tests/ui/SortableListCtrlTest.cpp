#include "SortableListCtrl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/memconf.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using kelvo::SortableListCtrl;
using kelvo::SortableRows;

constexpr wxWindowID kListId = 1047;

class SortableListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(520, 260));
        m_list = new SortableListCtrl(m_frame, kListId, m_rows, true, wxPoint(0, 0), wxSize(500, 240));
        ASSERT_TRUE(m_list->SetColumns("Name,120;Size,80;Date,90"));
        m_rows.AddRow({"beta", "10", "31/01/2007"});
        m_rows.AddRow({"Alpha", "9", "01/02/2006"});
        m_rows.AddRow({"gamma", "100", "31/12/2005"});
        m_rows.AddRow({"delta", "4294967295", "02/02/2006"});
        m_list->RowsChanged();
        m_frame->Show();
        m_frame->Move(40, 40);
        ASSERT_TRUE(uitest::PumpUntil([this] { return m_list->IsShownOnScreen(); }));
        uitest::Pump(100);
    }

    void TearDown() override { uitest::DestroyNow(m_frame); }

    void ClickHeading(int column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, m_list->GetId());
        click.SetEventObject(m_list);
        click.m_col = column;
        m_list->GetEventHandler()->ProcessEvent(click);
    }

    // The texts of one column as the screen shows them, top to bottom.
    std::vector<std::string> Shown(int column) const
    {
        std::vector<std::string> texts;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            texts.push_back(m_list->GetItemText(row, column).utf8_string());
        return texts;
    }

    // Where a row is on the screen, x pixels into it.
    wxPoint RowOnScreen(long row, int x) const
    {
        wxRect rect;
        m_list->GetItemRect(row, rect);
        return m_list->GetMainWindowOfCompositeControl()->ClientToScreen(wxPoint(rect.x + x, rect.y + rect.height / 2));
    }

    void Click(const wxPoint& where, int modifiers = 0)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(where);
        uitest::Pump(30);
        if (modifiers)
            mouse.KeyDown(0, modifiers);
        mouse.MouseClick();
        if (modifiers)
            mouse.KeyUp(0, modifiers);
        uitest::Pump(80);
    }

    SortableRows m_rows;
    wxFrame* m_frame = nullptr;
    SortableListCtrl* m_list = nullptr;
};

TEST_F(SortableListCtrlTest, HeadingClickSortsAndReverses)
{
    m_list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); // "gamma" / 100
    ClickHeading(1);
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"9", "10", "100", "4294967295"}));
    EXPECT_EQ(m_list->GetSortIndicator(), 1);
    EXPECT_TRUE(m_list->IsAscendingSortIndicator());
    EXPECT_EQ(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2); // the selection went along
    EXPECT_TRUE(m_rows.IsSelected(2));

    ClickHeading(1);
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"4294967295", "100", "10", "9"}));
    EXPECT_FALSE(m_list->IsAscendingSortIndicator());
    EXPECT_EQ(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);

    ClickHeading(2); // another column: ascending whatever came before
    EXPECT_EQ(Shown(2), (std::vector<std::string>{"31/12/2005", "01/02/2006", "02/02/2006", "31/01/2007"}));
    EXPECT_EQ(m_list->GetSortIndicator(), 2);
    EXPECT_TRUE(m_list->IsAscendingSortIndicator());

    // A real click on the first heading.
    const wxPoint list = m_list->GetScreenPosition();
    Click(list + wxPoint(40, 8));
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(m_rows.SortColumn(), 0);
    uitest::KeepForViewing(uitest::Screenshot(m_frame), "sortable-list-sorted");
}

TEST_F(SortableListCtrlTest, TicksGoBothWays)
{
    m_list->CheckItem(1, true);
    EXPECT_TRUE(m_rows.IsTicked(1));
    m_list->CheckItem(1, false);
    EXPECT_FALSE(m_rows.IsTicked(1));

    Click(RowOnScreen(2, 12)); // on the row's check box
    EXPECT_TRUE(m_rows.IsTicked(2));
    EXPECT_EQ(m_rows.CountRows(kelvo::kRowTicked), 1u);

    m_rows.SetTicked(0, true);
    m_list->RowsChanged();
    EXPECT_TRUE(m_list->IsItemChecked(0));
    EXPECT_TRUE(m_list->IsItemChecked(2));
    uitest::Pump(50);
    uitest::KeepForViewing(uitest::Screenshot(m_frame), "sortable-list-ticked");
}

// The rows that Rows() holds as selected, top to bottom.
std::vector<long> SelectedRows(const SortableRows& rows)
{
    std::vector<long> selected;
    for (long row = rows.FindNextRow(kelvo::kRowSelected, -1); row >= 0; row = rows.FindNextRow(kelvo::kRowSelected, row))
        selected.push_back(row);
    return selected;
}

TEST_F(SortableListCtrlTest, SelectionAndFocusStayTrueToTheScreen)
{
    for (const char* name : {"epsilon", "zeta", "eta"})
        m_rows.AddRow({name, "1", ""});
    m_list->RowsChanged();
    uitest::Pump(50);

    Click(RowOnScreen(3, 60));
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{3}));
    EXPECT_EQ(m_rows.FocusedRow(), 3);
    Click(RowOnScreen(5, 60), wxMOD_SHIFT); // a range: no event per row
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{3, 4, 5}));
    EXPECT_EQ(m_rows.FocusedRow(), 5);
    Click(RowOnScreen(1, 60), wxMOD_SHIFT); // as many rows, on the other side
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{1, 2, 3}));
    Click(RowOnScreen(6, 60), wxMOD_CONTROL);
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{1, 2, 3, 6}));
    Click(RowOnScreen(2, 60));
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{2}));

    m_list->SetFocus();
    uitest::Pump(50);
    wxUIActionSimulator keys;
    keys.Char(WXK_END, wxMOD_SHIFT);
    EXPECT_TRUE(uitest::PumpUntil([this] { return m_rows.FocusedRow() == 6; }));
    uitest::Pump(50);
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{2, 3, 4, 5, 6}));
    keys.Char(WXK_HOME);
    EXPECT_TRUE(uitest::PumpUntil([this] { return m_rows.FocusedRow() == 0; }));
    uitest::Pump(50);
    EXPECT_EQ(SelectedRows(m_rows), (std::vector<long>{0}));
    Click(RowOnScreen(1, 60));

    // And from the rows to the screen.
    m_rows.SetSelected(1, false);
    m_rows.SetSelected(3, true);
    m_rows.SetFocusedRow(3);
    m_list->RowsChanged();
    EXPECT_EQ(m_list->GetSelectedItemCount(), 1);
    EXPECT_TRUE(m_list->GetItemState(3, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED) ==
                (wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED));

    // Moves carry the selection; the observer brings them to the screen.
    m_rows.MoveToTop(3);
    EXPECT_TRUE(uitest::PumpUntil([this] { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 0; }));
    EXPECT_EQ(m_list->GetItemText(0).utf8_string(), "delta");
    EXPECT_EQ(m_list->GetSelectedItemCount(), 1);
    m_rows.AddRow({"epsilon", "1", ""});
    EXPECT_TRUE(uitest::PumpUntil([this] { return m_list->GetItemCount() == 8; }));
}

TEST_F(SortableListCtrlTest, RowIconsComeFromTheImageList)
{
    const auto imageOf = [this](long row) {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        m_list->GetItem(item);
        return item.GetImage();
    };
    m_rows.SetCellImage(1, 1);
    EXPECT_EQ(imageOf(1), -1); // no image list: no icons at all

    wxImageList icons(16, 16, true, 2);
    icons.Add(wxBitmap(wxImage(16, 16)));
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    icons.Add(wxBitmap(red));
    m_list->SetImageList(&icons, wxIMAGE_LIST_SMALL);
    m_list->RowsChanged();
    EXPECT_EQ(imageOf(0), 0);
    EXPECT_EQ(imageOf(1), 1);
    // A loaded machine can take longer than one short pump to paint.
    EXPECT_TRUE(uitest::PumpUntil([&] { return uitest::HasColour(uitest::Screenshot(m_list), 255, 0, 0); }));
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// A dialog that owns its rows: they die before the list, which the window's own teardown destroys.
class RowsOwner : public wxFrame {
public:
    RowsOwner() : wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(300, 200))
    {
        list = new SortableListCtrl(this, kListId, rows, true);
        list->SetColumns("Name,80");
        rows.AddRow({"only"});
        list->RowsChanged();
    }

    SortableRows rows;
    SortableListCtrl* list = nullptr;
};

TEST(SortableListCtrlLifetime, RowsMayDieBeforeTheList)
{
    auto* owner = new RowsOwner;
    owner->Show();
    ASSERT_TRUE(uitest::PumpUntil([owner] { return owner->list->IsShownOnScreen(); }));
    owner->list->SetFocus();
    owner->list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    uitest::Pump(50);
    delete owner; // as a dialog on the stack ends: members first, then the child windows
    uitest::Pump(50);
}

std::vector<std::uint8_t> WidthBytes(const std::vector<std::uint32_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

void WriteProfileValue(wxConfigBase& profile, const std::vector<std::uint8_t>& bytes)
{
    wxMemoryBuffer buffer;
    buffer.AppendData(bytes.data(), bytes.size());
    profile.Write("/ListCtrls/1047", buffer);
}

TEST_F(SortableListCtrlTest, ColumnWidthsComeFromTheProfile)
{
    wxMemoryConfig profile;
    m_list->LoadColumnWidths(profile); // no value: the widths of the column text stay
    EXPECT_EQ(m_list->GetColumnWidth(1), 80);

    const struct {
        const char* name;
        std::vector<std::uint32_t> words;
        std::vector<int> widths;
    } cases[] = {
        {"three widths", {3, 55, 66, 77}, {55, 66, 77}},
        {"another count", {5, 1, 2, 3, 4, 5}, {120, 80, 90}},
        {"cut short", {3, 55, 66}, {120, 80, 90}},
        {"negative width", {3, 0xFFFFFFFF, 66, 77}, {0, 66, 77}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_list->SetColumns("Name,120;Size,80;Date,90"));
        WriteProfileValue(profile, WidthBytes(c.words));
        m_list->LoadColumnWidths(profile);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(m_list->GetColumnWidth(column), c.widths[static_cast<std::size_t>(column)]) << c.name;
    }

    m_list->SetColumnWidth(0, 150);
    m_list->SaveColumnWidths(profile);
    wxMemoryBuffer saved;
    ASSERT_TRUE(profile.Read("/ListCtrls/1047", &saved));
    const auto* data = static_cast<const std::uint8_t*>(saved.GetData());
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + saved.GetDataLen()), WidthBytes({3, 150, 66, 77}));
}

} // namespace
