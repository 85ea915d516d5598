#include "AboutDialog.h"

#include "ResourceImage.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

namespace {

// The box's width and the button's size in dialog units, in a small sans
// font; the picture keeps its 2:1 shape across the width.
constexpr int kBoxWidth = 266;
const wxSize kOkSize{38, 14};
constexpr int kStripMargin = 4; // dialog units above and below the button
const wxPoint kCursorHotSpot{1, 1};

} // namespace

wxCursor LoadCursorResource(int id, const wxPoint& hotSpot)
{
    wxImage image;
    if (!LoadResourceImage("CURSOR", id, image))
        return wxCursor(wxCURSOR_HAND);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpot.x);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpot.y);
    const wxCursor cursor(image);
    return cursor.IsOk() ? cursor : wxCursor(wxCURSOR_HAND);
}

CAboutDialog::CAboutDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Kelvo", wxDefaultPosition,
                                                        wxDefaultSize, wxBORDER_NONE)
{
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Not skipped: the button is placed by hand, and a lone child would
    // otherwise be stretched over the whole box.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Refresh(false); });
    const int width = ConvertDialogToPixels(wxSize(kBoxWidth, 0)).x;
    m_pictureRect = wxRect(0, 0, width, width / 2);
    m_okButton = new CThemedButton(this, wxID_OK, "OK");
    SetDefaultItem(m_okButton);
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);

    CentreOnParent();
    m_picture.LoadFromResource(kPictureId);
    m_okButton->SetThemeHelper(&m_themeHelper);
    m_okButton->SetStateIcons(kOkIconId, CSkinButton::kNoIdleIcon);
    m_okButton->SetHoverCursor(LoadCursorResource(kHoverCursorId, kCursorHotSpot));
    m_okButton->SetFocus();
    // The button, big enough for its icon and caption, centred in the strip.
    wxSize okSize = ConvertDialogToPixels(kOkSize);
    okSize.IncTo(m_okButton->GetBestSize());
    const int margin = ConvertDialogToPixels(wxSize(0, kStripMargin)).y;
    m_okButton->SetSize(wxRect(wxPoint((width - okSize.x) / 2, m_pictureRect.GetBottom() + 1 + margin), okSize));
    SetClientSize(width, m_pictureRect.height + okSize.y + 2 * margin);

    Bind(wxEVT_PAINT, &CAboutDialog::OnPaint, this);
    Bind(wxEVT_CHAR_HOOK, &CAboutDialog::OnCharHook, this);
}

void CAboutDialog::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxSize size = m_pictureRect.GetSize();
    if (m_picture.IsEmpty() || size.x <= 0 || size.y <= 0)
        return;
    if (!m_scaled.IsOk() || m_scaled.GetSize() != size)
        m_scaled = wxBitmap(m_picture.GetBitmap().ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL));
    dc.DrawBitmap(m_scaled, m_pictureRect.GetTopLeft(), false);
}

void CAboutDialog::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        EndModal(wxID_CANCEL);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        EndModal(wxID_OK);
        break;
    default:
        event.Skip();
    }
}
