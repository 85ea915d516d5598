#include "RowImages.h"

#include "DibImage.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>

#include <array>

namespace kelvo::relinker {

namespace {

constexpr int kSide = 16;
constexpr unsigned kStripId = 308;

// One colour per picture; the plain row is a pale page.
constexpr std::array<unsigned, kRowImageCount> kColours{
    0xE8E8E8, 0xFF0080, 0x2060FF, 0x20A040, 0xFF8000, 0x8000C0, 0x808080, 0x00A0A0, 0xA0A000, 0xC04000, 0x4080C0,
    0x600060, 0x00C0FF, 0xC00000, 0x408000, 0xFF40FF, 0x806040, 0x0000A0, 0x40C080, 0xB0B0FF, 0xFFD000,
};

wxBitmap DrawnPicture(int index)
{
    wxBitmap bitmap(kSide, kSide, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const unsigned rgb = kColours[static_cast<std::size_t>(index)];
    dc.SetPen(wxPen(wxColour(0x40, 0x40, 0x40)));
    dc.SetBrush(wxBrush(wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)));
    dc.DrawRoundedRectangle(2, 1, kSide - 4, kSide - 2, 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

std::unique_ptr<wxImageList> MakeRowImages()
{
    auto images = std::make_unique<wxImageList>(kSide, kSide, true, kRowImageCount);
    CDibImage strip;
    if (strip.LoadFromResource(kStripId) && strip.GetWidth() >= kSide * kRowImageCount && strip.GetHeight() >= kSide) {
        const wxBitmap& whole = strip.GetBitmap();
        for (int i = 0; i < kRowImageCount; ++i)
            images->Add(whole.GetSubBitmap(wxRect(i * kSide, 0, kSide, kSide)), wxColour(255, 0, 255));
        return images;
    }
    for (int i = 0; i < kRowImageCount; ++i)
        images->Add(DrawnPicture(i));
    return images;
}

} // namespace kelvo::relinker
