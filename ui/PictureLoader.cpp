#include "PictureLoader.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "BmpReader.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool FitsCap(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
           width * height <= kMaxPicturePixels;
}

bool ProbePng(const unsigned char* data, std::size_t size, PictureHeader& header)
{
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 + 8 + 13 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    if (kelvo::LoadBE32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = kelvo::LoadBE32(data + 16), height = kelvo::LoadBE32(data + 20);
    if (!FitsCap(width, height))
        return false;
    header = {PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// Steps over a chain of data sub-blocks ending with an empty one.
bool SkipSubBlocks(const unsigned char* data, std::size_t size, std::size_t& at)
{
    while (at < size) {
        const std::size_t length = data[at++];
        if (length == 0)
            return true;
        if (length > size - at)
            return false;
        at += length;
    }
    return false;
}

// The decoder reads every frame, so every frame's size is checked.
bool ProbeGif(const unsigned char* data, std::size_t size, PictureHeader& header)
{
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return false;
    int width = kelvo::LoadLE16(data + 6), height = kelvo::LoadLE16(data + 8);
    std::size_t at = 13;
    if (data[10] & 0x80)
        at += 3u << ((data[10] & 7) + 1);
    bool sawFrame = false;
    for (;;) {
        if (at >= size)
            return false;
        const unsigned char kind = data[at++];
        if (kind == 0x3B) // trailer
            break;
        if (kind == 0x21) { // extension: label, then sub-blocks
            if (at >= size)
                return false;
            ++at;
            if (!SkipSubBlocks(data, size, at))
                return false;
            continue;
        }
        if (kind != 0x2C || size - at < 9)
            return false;
        const int frameWidth = kelvo::LoadLE16(data + at + 4), frameHeight = kelvo::LoadLE16(data + at + 6);
        const unsigned char packed = data[at + 8];
        if (!FitsCap(frameWidth, frameHeight))
            return false;
        width = std::max(width, frameWidth);
        height = std::max(height, frameHeight);
        sawFrame = true;
        at += 9;
        if (packed & 0x80)
            at += 3u << ((packed & 7) + 1);
        if (at >= size)
            return false;
        ++at; // LZW minimum code size
        if (!SkipSubBlocks(data, size, at))
            return false;
    }
    if (!sawFrame || !FitsCap(width, height))
        return false;
    header = {PictureFormat::Gif, width, height};
    return true;
}

bool ProbeJpeg(const unsigned char* data, std::size_t size, PictureHeader& header)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, or scan data before any frame header
            return false;
        const std::size_t length = kelvo::LoadBE16(data + at + 2);
        if (length < 2 || length > size - at - 2)
            return false;
        const bool isFrameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrameHeader) {
            if (length < 7)
                return false;
            const int height = kelvo::LoadBE16(data + at + 5), width = kelvo::LoadBE16(data + at + 7);
            if (!FitsCap(width, height))
                return false;
            header = {PictureFormat::Jpeg, width, height};
            return true;
        }
        at += 2 + length;
    }
    return false;
}

bool ProbeBmp(const unsigned char* data, std::size_t size, PictureHeader& header)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    std::int64_t width, height;
    if (kelvo::LoadLE32(data + 14) == 12) { // the old core header: 16-bit sizes
        width = kelvo::LoadLE16(data + 18);
        height = kelvo::LoadLE16(data + 20);
    } else {
        if (size < 14 + 16)
            return false;
        width = static_cast<std::int32_t>(kelvo::LoadLE32(data + 18));
        height = static_cast<std::int32_t>(kelvo::LoadLE32(data + 22));
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || !FitsCap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return false;
    header = {PictureFormat::Bmp, static_cast<int>(width), static_cast<int>(height)};
    return true;
}

wxImage DecodeBmp(const unsigned char* data, std::size_t size)
{
    BmpPicture picture;
    if (!ReadBmpBytes(data, size, picture))
        return wxImage();
    auto* rgb = static_cast<unsigned char*>(std::malloc(picture.rgb.size()));
    if (!rgb)
        return wxImage();
    std::memcpy(rgb, picture.rgb.data(), picture.rgb.size());
    return wxImage(picture.width, picture.height, rgb); // takes the buffer
}

wxImage DecodeWithHandlers(const unsigned char* data, std::size_t size, PictureFormat format)
{
    wxBitmapType type = wxBITMAP_TYPE_PNG;
    if (format == PictureFormat::Gif)
        type = wxBITMAP_TYPE_GIF;
    else if (format == PictureFormat::Jpeg)
        type = wxBITMAP_TYPE_JPEG;
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    wxImageHandler* handler = wxImage::FindHandler(type);
    if (!handler)
        return wxImage();
    wxMemoryInputStream stream(data, size);
    wxLogNull quiet; // a bad picture is a null result, not a message box
    wxImage image;
    if (!handler->LoadFile(&image, stream, false) || !image.IsOk())
        return wxImage();
    return image;
}

// Transparent parts show the window colour, as on a filled bitmap.
void ComposeOverWindowColour(wxImage& image)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    if (image.HasMask()) {
        image.Replace(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue(), window.Red(), window.Green(),
                      window.Blue());
        image.SetMask(false);
    }
    if (!image.HasAlpha())
        return;
    unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const unsigned char back[3] = {window.Red(), window.Green(), window.Blue()};
    const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>((rgb[3 * i + c] * alpha[i] + back[c] * (255 - alpha[i])) / 255);
    image.ClearAlpha();
}

} // namespace

bool ProbePictureHeader(const unsigned char* data, std::size_t size, PictureHeader& header)
{
    if (!data)
        return false;
    return ProbePng(data, size, header) || ProbeGif(data, size, header) || ProbeJpeg(data, size, header) ||
           ProbeBmp(data, size, header);
}

wxBitmap LoadPictureBytes(const unsigned char* data, std::size_t size)
{
    PictureHeader header;
    if (!ProbePictureHeader(data, size, header))
        return wxBitmap();
    wxImage image = header.format == PictureFormat::Bmp ? DecodeBmp(data, size)
                                                         : DecodeWithHandlers(data, size, header.format);
    if (!image.IsOk())
        return wxBitmap();
    ComposeOverWindowColour(image);
    return wxBitmap(image);
}

wxBitmap LoadPictureFile(const char* path)
{
    std::string bytes;
    if (!path || !ReadWholeFile(path, bytes))
        return wxBitmap();
    return LoadPictureBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
