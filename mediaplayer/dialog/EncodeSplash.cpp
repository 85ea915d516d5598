#include "EncodeSplash.h"

#include "DibImage.h"

#include <wx/dcmemory.h>
#include <wx/splash.h>

namespace {

constexpr int kWidth = 368;
constexpr int kHeight = 208;

wxBitmap DrawStandIn()
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(0, 0, kWidth, kHeight), wxColour(24, 40, 72), wxColour(70, 110, 170), wxSOUTH);
    dc.SetPen(wxPen(wxColour(200, 215, 240), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, kWidth - 2, kHeight - 2);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(16, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    const wxString title = "Encoding the movie";
    dc.DrawText(title, (kWidth - dc.GetTextExtent(title).x) / 2, kHeight / 2 - 30);
    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const wxString note = "Please wait...";
    dc.DrawText(note, (kWidth - dc.GetTextExtent(note).x) / 2, kHeight / 2 + 10);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

CEncodeSplash::CEncodeSplash(wxWindow* parent)
{
    CDibImage picture;
    wxBitmap bitmap;
    if (picture.LoadFromResource(kBitmapId)) {
        bitmap = picture.GetBitmap();
        // The picture's white surround is not part of the splash.
        bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    } else {
        bitmap = DrawStandIn();
    }
    m_window = new wxSplashScreen(bitmap, wxSPLASH_CENTRE_ON_PARENT | wxSPLASH_NO_TIMEOUT, 0, parent, wxID_ANY,
                                  wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT);
    m_window->SetTitle("Encode Movie Splash:");
}

CEncodeSplash::~CEncodeSplash()
{
    Hide();
}

void CEncodeSplash::Show()
{
    if (m_window && !m_window->IsShown())
        m_window->Show();
}

void CEncodeSplash::Hide()
{
    if (m_window) {
        m_window->Destroy();
        m_window = nullptr;
    }
}
